// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/options.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Decimal digits at p as a whole number; p moves past them. Digits past `max` are consumed
// but the value stays above it.
bool readWhole(const char*& p, long long min, long long max, long long& out)
{
    const char* start = p;
    long long n = 0;
    // Once n passes max, further digits are skipped without being added: with max 100, "1234"
    // leaves n at 123, which the final test refuses. Before that n reaches at most max * 10 + 9,
    // so max must leave that much room in a long long.
    for (; isdigit((unsigned char)*p); ++p) {
        if (n > max) continue;
        n = n * 10 + (*p - '0');
    }
    out = n;
    // p != start refuses a text with no digit, where n would otherwise pass as 0.
    return p != start && n >= min && n <= max;
}

bool readDecimal(const char*& p, double min, double max, double& out)
{
    // Scans ahead with q and leaves p alone until the whole form is accepted, so a malformed
    // number does not move the caller's position; one that is only out of range does.
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    bool digits = false;
    while (isdigit((unsigned char)*q)) ++q, digits = true;
    if (*q == '.')
        for (++q; isdigit((unsigned char)*q); ++q) digits = true;
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (!digits) return false;
    if (*q == 'e' || *q == 'E') {
        const char* r = q + 1;
        if (*r == '+' || *r == '-') ++r;
        // An exponent mark needs digits after it, so "1e" and "1e+" are refused rather than read
        // as 1 with a rest.
        if (!isdigit((unsigned char)*r)) return false;
        while (isdigit((unsigned char)*r)) ++r;
        q = r;
    }
    // strtod sees only the characters checked above, so it cannot read on into a comma or accept
    // forms such as "0x10". An exponent too large, as in "1e999", gives infinity, which isfinite
    // refuses.
    out = strtod(std::string(p, q).c_str(), nullptr);
    p = q;
    return std::isfinite(out) && out >= min && out <= max;
}

std::string withHint(const OptionWording& w, std::string text)
{
    return w.prefix + text + (w.hint.empty() ? "" : " " + w.hint);
}

}  // namespace

bool parseWhole(const char* text, long long low, long long high, long long& out)
{
    const char* p = text ? text : "";
    long long n;
    // *p must be the terminator, so "12px" fails; out is written only after both tests.
    if (!readWhole(p, low, high, n) || *p) return false;
    out = n;
    return true;
}

bool parseDecimal(const char* text, double low, double high, double& out)
{
    const char* p = text ? text : "";
    double x;
    if (!readDecimal(p, low, high, x) || *p) return false;
    out = x;
    return true;
}

bool parseSize(const char* text, long long low, long long high, int& width, int& height)
{
    const char* p = text ? text : "";
    long long w, h;
    // When the 'x' is missing p may step past the terminator, but the || returns before p is read
    // again.
    if (!readWhole(p, low, high, w) || *p++ != 'x' || !readWhole(p, low, high, h) || *p) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool parseDecimalPair(const char* text, double low, double high, double& x, double& y)
{
    const char* p = text ? text : "";
    double a, b;
    if (!readDecimal(p, low, high, a) || *p++ != ',' || !readDecimal(p, low, high, b) || *p) return false;
    x = a;
    y = b;
    return true;
}

std::string optionNeedsValue(const OptionWording& w, const char* option, const char* needs)
{
    return w.prefix + option + " needs " + needs;
}

std::string optionRefused(const OptionWording& w, const char* option, const char* value, const std::string& expected)
{
    return w.prefix + option + " " + value + ": expected " + expected;
}

std::string unknownOption(const OptionWording& w, const char* word) { return withHint(w, std::string("unknown option ") + word); }

std::string unexpectedWord(const OptionWording& w, const char* word) { return withHint(w, std::string("unexpected word ") + word); }

bool parseOptionWords(int argc, char** argv, const std::vector<OptionRule>& rules, const OptionWording& wording,
                      std::vector<std::string>& words, std::string& error)
{
    error.clear();
    for (int i = 0; i < argc; ++i) {
        const char* word = argv[i];
        if (strncmp(word, "--", 2) != 0) {
            words.push_back(word);
            continue;
        }
        const OptionRule* rule = nullptr;
        // The loop runs on after a match, so the last of two rules with one name applies.
        for (const OptionRule& r : rules)
            if (strcmp(r.name, word) == 0) rule = &r;
        if (!rule) {
            error = unknownOption(wording, word);
            return false;
        }
        if (!rule->needs && !rule->take(nullptr)) {
            if (error.empty()) error = optionRefused(wording, word, "", rule->expected);
            return false;
        }
        // Values reach take one by one, so an earlier value has already been taken when a later
        // one is refused or absent.
        for (int k = 0; rule->needs && k < rule->values; ++k) {
            if (i + 1 >= argc) {
                error = optionNeedsValue(wording, word, rule->needs);
                return false;
            }
            const char* value = argv[++i];
            if (!rule->take(value)) {
                // A message that take put in error itself is kept.
                if (error.empty()) error = optionRefused(wording, word, value, rule->expected);
                return false;
            }
        }
        if (rule->ends) return true;
    }
    return true;
}
