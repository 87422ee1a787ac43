// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/decimal.h"

#include <gtest/gtest.h>

namespace {

TEST(Decimal, LeadingPlainDecimalNumberOrZero)
{
    // The number is the longest valid start of the text: "2.5e1m" gives 25, and "3e+" gives 3
    // because an exponent without digits is dropped. Too small a value reads as 0 and succeeds,
    // while too large a one fails.
    struct Row {
        const char* text;
        bool read;
        double value;
    } rows[] = {
        {"2.5", true, 2.5},         {"2.5e1m", true, 25},      {" -0.125", true, -0.125},
        {"+7", true, 7},            {"12abc", true, 12},       {".5", true, 0.5},
        {"5.", true, 5},            {"3e", true, 3},           {"3e+", true, 3},
        {"1E-2", true, 0.01},       {"-0", true, 0},           {"1e-400", true, 0},
        {"0x10", true, 0},          // only the leading 0: no hexadecimal
        {"", false, 0},             {".", false, 0},           {"-", false, 0},
        {"e5", false, 0},           {"abc", false, 0},         {"inf", false, 0},
        {"nan", false, 0},          {"-infinity", false, 0},   {"1e999", false, 0},
        {"-1e999", false, 0},       {nullptr, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text ? r.text : "(null)");
        // Starting from 99 shows that a failed read sets the result to 0 instead of leaving it
        // alone.
        double v = 99;
        EXPECT_EQ(readDecimal(r.text, v), r.read);
        EXPECT_EQ(v, r.value);
    }
}

}  // namespace
