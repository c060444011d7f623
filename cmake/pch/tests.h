// Headers precompiled for the test programs: the windows' set, the test
// framework and Qt's test helpers.
#pragma once
#include "widgets.h"

#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
