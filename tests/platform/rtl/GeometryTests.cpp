/*
 * Checks which points a rectangle contains, at its edges, just past them and when it has no width.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Geometry.h"

// A rectangle holds its left and top edges; its right and bottom lie just outside.
TEST(Geometry, ARectangleContainsItsLeftAndTopEdgesButNotItsRightAndBottom) {
    // Left, top, right, bottom: columns 10 to 29 and rows 20 to 59 are inside.
    const TRect rect{10, 20, 30, 60};
    const struct {
        const char* name;
        TPoint point;
        bool contained;
    } cases[] = {
        {"top left corner", {10, 20}, true},
        {"inside", {15, 40}, true},
        {"last column and row", {29, 59}, true},
        {"right edge", {30, 40}, false},
        {"bottom edge", {15, 60}, false},
        {"left of it", {9, 40}, false},
        {"above it", {15, 19}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rect.Contains(c.point), c.contained);
    }
    // Row 6 lies within 5 to 9, but no column is both at least 5 and below 5.
    EXPECT_FALSE((TRect{5, 5, 5, 9}.Contains({5, 6}))) << "an empty rectangle contains no point";
}
