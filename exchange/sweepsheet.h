#pragma once
// The table of a sweep's steps as a sheet: the cells of zeva-solve's sweep
// table (step, value, cost, state, then each feed's amount), numbers as
// numbers.

#include "core/sweep.h"
#include "exchange/sheet.h"

namespace zeva {

// A first row of titles ("Adım", "Değer", "Maliyet", "Durum", then the feed
// names, "(kuru madde)" after each in a daily ration), then one row per step.
// A step without an optimum has its step, value and state only. The sheet is
// named "Tarama".
Sheet sweepSheet(const SweepResult& r);

}  // namespace zeva
