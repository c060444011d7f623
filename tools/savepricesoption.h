#pragma once
// zeva-solve's --save-prices option (with --prices): once the list's prices
// are in the opened problem, the problem file is saved with them through the
// program's save step, before the solve. Only the feed table is written; a
// problem file that changed on disk since zeva-solve read it is not written
// over (the question is answered No), and a failed write leaves the file as
// it was.

#include "core/userport.h"

namespace zeva {


// Saves the problem opened into G() with its feed table as it stands now.
// TRUE when the file holds it; else the reason is on standard error.
bool savePricesIntoProblem(UserPort& port);

}  // namespace zeva
