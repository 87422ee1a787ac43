// SPDX-License-Identifier: GPL-3.0-or-later
// Long options of the batch command lines and the tools: each command line is a table of rules,
// read by one parser whose errors have one wording; and the readers of the values they take.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A whole number from `low` to `high`: decimal digits only, all of the text; one too large is
// refused, never wrapped ("4294967304" is not 8).
bool parseWhole(const char* text, long long low, long long high, long long& out);
// A plain decimal number from `low` to `high`, all of the text: sign, digits, point, exponent;
// no hexadecimal, blanks, infinity or not-a-number.
bool parseDecimal(const char* text, double low, double high, double& out);
// "WIDTHxHEIGHT", each a whole number from `low` to `high`.
bool parseSize(const char* text, long long low, long long high, int& width, int& height);
// "X,Y", each a decimal number from `low` to `high`.
bool parseDecimalPair(const char* text, double low, double high, double& x, double& y);

// One long option. `take` gets each of its values in turn (nullptr once for a flag) and refuses
// one by returning false; one that words its own refusal puts it in the parser's `error`.
struct OptionRule {
    const char* name;      // "--size"
    const char* needs;     // what its values are, for "needs ..."; nullptr: a flag, no value
    std::string expected;  // what a refused value should be, for "expected ..."
    std::function<bool(const char* value)> take;
    int values = 1;        // words it takes after it, when it takes any
    bool ends = false;     // the line is read no further after it (--help)
};

// How one command line words its errors: "PREFIX" before each ("--render: "), " HINT" after
// the unknown and the unexpected ones ("(try --help)").
struct OptionWording {
    std::string prefix;
    std::string hint;
};

// The errors, in the one wording every command line uses.
std::string optionNeedsValue(const OptionWording& w, const char* option, const char* needs);
std::string optionRefused(const OptionWording& w, const char* option, const char* value, const std::string& expected);
std::string unknownOption(const OptionWording& w, const char* word);
std::string unexpectedWord(const OptionWording& w, const char* word);

// Reads argv[0] .. argv[argc - 1] by `rules`: a word starting with "--" must be a rule's name
// and takes the words after it as its values, whatever they start with; the others go to
// `words` in order. False at the first fault, with `error` worded.
bool parseOptionWords(int argc, char** argv, const std::vector<OptionRule>& rules, const OptionWording& wording,
                      std::vector<std::string>& words, std::string& error);
