// SPDX-License-Identifier: GPL-3.0-or-later
// The rectangle text of the settings store, shared by both programs' settings code.
#include "platform/core/window_rect.h"

#include <gtest/gtest.h>

#include <cstdint>

// Each row parses one text and states whether it is accepted. Blanks may stand before a number but
// not between it and its comma, and whatever follows the fourth number is ignored. A number
// outside the 32-bit range refuses the whole text instead of being clamped.
TEST(RectText, ReadsFourNumbersAsTheStoredFormatDoes)
{
    struct Case {
        const char* name;
        const char* text;
        bool reads;
        WindowRect rect;
    };
    const Case cases[] = {
        {"plain", "-8,10,632,490", true, {-8, 10, 632, 490}},
        {"blanks before each number", " 1, 2,\t3,  4", true, {1, 2, 3, 4}},
        {"signs", "+1,-2,+3,-4", true, {1, -2, 3, -4}},
        {"text after the fourth", "1,2,3,4,5 and more", true, {1, 2, 3, 4}},
        {"32-bit extremes", "-2147483648,0,2147483647,1", true, {INT32_MIN, 0, INT32_MAX, 1}},
        {"one below 32 bits", "-2147483649,0,1,1", false, {}},
        {"one above 32 bits", "0,0,2147483648,1", false, {}},
        {"far outside 64 bits", "0,0,1,99999999999999999999999", false, {}},
        {"three numbers", "1,2,3", false, {}},
        {"blank before a comma", "1 ,2,3,4", false, {}},
        {"not a number", "a,2,3,4", false, {}},
        {"sign alone", "1,2,-,4", false, {}},
        {"empty", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No row yields four sevens, so they show whether a refused text left the rectangle alone.
        // For "1,2,3" all four must still be 7, although three numbers could be read.
        WindowRect r{7, 7, 7, 7};
        EXPECT_EQ(parseRectText(c.text, r), c.reads);
        WindowRect want = c.reads ? c.rect : WindowRect{7, 7, 7, 7};
        EXPECT_EQ(r.left, want.left);
        EXPECT_EQ(r.top, want.top);
        EXPECT_EQ(r.right, want.right);
        EXPECT_EQ(r.bottom, want.bottom);
    }
}

TEST(RectText, WritesWhatItReads)
{
    const WindowRect r{INT32_MIN, -1, 0, INT32_MAX};
    EXPECT_EQ(rectText(r), "-2147483648,-1,0,2147483647");
    WindowRect back;
    // A failed read ends the test here, so the comparisons below see only a rectangle that was
    // filled.
    ASSERT_TRUE(parseRectText(rectText(r).c_str(), back));
    EXPECT_EQ(back.left, r.left);
    EXPECT_EQ(back.bottom, r.bottom);
}

TEST(RectText, OneNumberKeepsItsValueWhenNoneReads)
{
    int32_t v = 5;
    EXPECT_TRUE(parseLong32(" 12 rest", v));
    EXPECT_EQ(v, 12);
    // This is 2 to the power 32. A reader that kept only the low 32 bits would take it as 0, so v
    // must still hold the 12 read before.
    EXPECT_FALSE(parseLong32("4294967296", v));
    EXPECT_FALSE(parseLong32("x", v));
    EXPECT_EQ(v, 12);
}

// Windows opened where a formula put them on top of each other move beside the earlier ones,
// never off the screen.
TEST(PlaceApart, MovesBesideTheTakenPlacesInsideTheScreen)
{
    const WindowRect screen{0, 0, 1600, 1200};
    // Right and bottom are exclusive: this window is 500 wide and ends before column 520, so a
    // panel whose left is 520 touches it without overlapping.
    const WindowRect main{20, 20, 520, 520};
    struct Case {
        const char* what;
        WindowRect r;
        std::vector<WindowRect> taken;
        WindowRect want;
    } cases[] = {
        {"free already", {600, 20, 800, 220}, {main}, {600, 20, 800, 220}},
        {"on the main window: beside it", {20, 20, 220, 220}, {main}, {520, 20, 720, 220}},
        {"beside the main and the first panel", {20, 20, 220, 220}, {main, {520, 20, 720, 220}}, {20, 520, 220, 720}},
        {"no room right: below", {1300, 20, 1500, 220}, {{1000, 0, 1600, 400}}, {1300, 400, 1500, 600}},
        {"off the screen comes back", {1500, 1100, 1700, 1300}, {}, {1400, 1000, 1600, 1200}},
        {"no free place: as it was", {0, 0, 200, 200}, {screen}, {0, 0, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRect got = placeApart(c.r, c.taken, screen);
        EXPECT_EQ(got.left, c.want.left);
        EXPECT_EQ(got.top, c.want.top);
        // The size is compared with the input because a window may be moved but not resized.
        EXPECT_EQ(got.width(), c.r.width());
        EXPECT_EQ(got.height(), c.r.height());
    }
}
