// SPDX-License-Identifier: GPL-3.0-or-later
// The long-option parser of the batch command lines: the value readers and the one wording.
#include "platform/core/options.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

// Runs tables of rows through the option value readers and then through the parser that uses them.
// Each text of the first table goes to all four readers, so a row states who refuses it as well as
// who accepts it. The second table drives parseOptionWords with rules whose readers write into
// locals of the loop, and compares the result, the error, the leftover words and the width. At the
// end unexpectedWord has to put its prefix and hint in the same places as the parser does.
TEST(OptionValues, NumbersAreReadWholeAndInRange)
{
    struct Row {
        const char* text;
        bool whole;     // a whole number from 1 to 16384
        bool decimal;   // a decimal number from -360 to 360
        bool size;      // WxH from 5 to 16384
        bool pair;      // X,Y from 1e-7 to 0.1
    } rows[] = {
        {"640", true, false, false, false},
        {"16385", false, false, false, false},
        {"4294967304", false, false, false, false},  // never wrapped to 8
        {"0", false, true, false, false},
        {"-12.5", false, true, false, false},
        {"1e2", false, true, false, false},
        {"1e999", false, false, false, false},
        {"inf", false, false, false, false},
        {"nan", false, false, false, false},
        {"0x10", false, false, false, false},
        {" 5", false, false, false, false},
        {"5 ", false, false, false, false},
        {"", false, false, false, false},
        {"640x480", false, false, true, false},
        {"4x600", false, false, false, false},
        {"640x-480", false, false, false, false},
        {"640x480x2", false, false, false, false},
        {"0.001,0.002", false, false, false, true},
        {"0.001,", false, false, false, false},
        {"0.2,0.001", false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // The targets start at -1, below the least size of 5, so a refused size that still wrote
        // its width would show.
        long long n = -1;
        double d = -1, x = -1, y = -1;
        int w = -1, h = -1;
        EXPECT_EQ(parseWhole(r.text, 1, 16384, n), r.whole);
        EXPECT_EQ(parseDecimal(r.text, -360, 360, d), r.decimal);
        EXPECT_EQ(parseSize(r.text, 5, 16384, w, h), r.size);
        EXPECT_EQ(parseDecimalPair(r.text, 1e-7, 0.1, x, y), r.pair);
        if (!r.size) {
            EXPECT_EQ(w, -1);  // a refused value leaves the target alone
        }
    }
    // The table only tells accepted from refused. Here 640 must land in w and 480 in h, so swapped
    // targets would fail.
    int w = 0, h = 0;
    ASSERT_TRUE(parseSize("640x480", 5, 16384, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

// Every fault of a command line in the one wording, with each line's prefix and hint.
TEST(OptionWords, EachFaultIsWordedAlike)
{
    struct Row {
        std::vector<std::string> args;
        // The first text goes directly before the message and the second follows it after a blank.
        // An empty one adds nothing, not even the blank.
        OptionWording wording;
        bool ok;
        const char* error;
        // The words that belong to no option, in the order given: "--size 6x4" is taken out from
        // between "model" and "more".
        std::vector<std::string> words;
        int width;
    } rows[] = {
        {{"model", "--size", "6x4", "more"}, {"--render: ", ""}, true, "", {"model", "more"}, 6},
        {{"--size"}, {"--render: ", ""}, false, "--render: --size needs WIDTHxHEIGHT", {}, 0},
        {{"--size", "0x5"}, {"--print: ", ""}, false, "--print: --size 0x5: expected WIDTHxHEIGHT, each 1 to 9", {}, 0},
        {{"--frobnicate"}, {"", "(try --help)"}, false, "unknown option --frobnicate (try --help)", {}, 0},
        {{"--out", "--size"}, {"", ""}, true, "", {}, 0},  // a value may start with "--"
        {{"--pair", "a"}, {"", ""}, false, "--pair needs two words", {}, 0},
        {{"--pair", "a", "b", "c"}, {"", ""}, true, "", {"c"}, 0},
        {{"--stop", "--frobnicate"}, {"", ""}, true, "", {}, 0},  // nothing is read after it
        {{"--own", "x"}, {"", ""}, false, "its own words", {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.error);
        int width = 0, height = 0;
        // The error starts filled, so the rows that expect "" prove that a successful parse clears
        // it.
        std::string out, error = "left over";
        std::vector<std::string> pair;
        // Built anew for each row because the readers capture this row's locals by reference.
        // "--pair" takes two words, so "a b c" leaves only c over. "--stop" has no value text and
        // takes none. "--own" sets the error itself before it refuses, and that text must survive
        // instead of the usual "expected" wording.
        const std::vector<OptionRule> rules = {
            {"--size", "WIDTHxHEIGHT", "WIDTHxHEIGHT, each 1 to 9", [&](const char* v) { return parseSize(v, 1, 9, width, height); }},
            {"--out", "a file name", "", [&](const char* v) { return out = v, true; }},
            {"--pair", "two words", "", [&](const char* v) { return pair.push_back(v), true; }, 2},
            {"--stop", nullptr, "", [](const char*) { return true; }, 1, true},
            {"--own", "a word", "", [&](const char*) { return error = "its own words", false; }},
        };
        // The row is const and argv needs writable characters, hence the copy. It must not change
        // once the pointers into it are taken.
        std::vector<std::string> storage = r.args;
        std::vector<char*> argv;
        for (std::string& a : storage) argv.push_back(a.data());
        std::vector<std::string> words;
        // No program name leads this argv and no null pointer ends it, so the first word is
        // already parsed and the count alone bounds the reading.
        EXPECT_EQ(parseOptionWords(int(argv.size()), argv.data(), rules, r.wording, words, error), r.ok);
        EXPECT_EQ(error, r.error);
        EXPECT_EQ(words, r.words);
        EXPECT_EQ(width, r.width);
    }
    EXPECT_EQ(unexpectedWord({"--render: ", ""}, "x"), "--render: unexpected word x");
    EXPECT_EQ(unexpectedWord({"", "(try --help)"}, "x"), "unexpected word x (try --help)");
}

}  // namespace
