// The program's Qt on the X server its tests run on.

#include <gtest/gtest.h>

#include "XcbDesktopEnvironment.h"

namespace {

[[maybe_unused]] testing::Environment* const xcbEnvironment =
    testing::AddGlobalTestEnvironment(new TXcbDesktopEnvironment("win_qt_xvfb_tests"));

} // namespace
