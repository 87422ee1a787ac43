// SPDX-License-Identifier: GPL-3.0-or-later
// Saved window rectangles: too small or wholly off the screen, they are not used.
#include <gtest/gtest.h>

#include <climits>

#include "viewer/windows/placement.h"

TEST(Placement, SavedRectanglesMustBeUsableOnTheScreen)
{
    struct Row {
        WindowRect r;
        bool usable;
    };
    const Row rows[] = {
        {{0, 0, 640, 480}, true},
        {{100, 100, 164, 148}, true},       // 64 x 48 exactly
        {{100, 100, 163, 148}, false},      // 63 wide
        {{100, 100, 164, 147}, false},      // 47 high
        {{-600, -400, 40, 80}, true},       // partly on the screen
        {{-700, 0, 0, 480}, false},         // wholly left of it
        {{1600, 0, 2240, 480}, false},      // wholly right of it
        {{0, 1200, 640, 1680}, false},      // below it
        {{200, 200, 100, 100}, false},      // turned inside out
        {{INT_MIN, 0, INT_MAX, 480}, true}, // no overflow in the size
        {{INT_MAX - 10, 0, INT_MIN, 480}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(usableSavedRect(row.r, 1600, 1200), row.usable)
            << row.r.left << "," << row.r.top << "," << row.r.right << "," << row.r.bottom;
}
