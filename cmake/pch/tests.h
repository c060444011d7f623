// Headers precompiled for the test programs: the windows' set and the test
// framework. Qt's test helpers (<QTest>) are left out: their macros depend on
// each test program's own folder, and one header serves every test program.
#pragma once
#include "widgets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
