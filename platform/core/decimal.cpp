// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/decimal.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

bool readDecimal(const char* text, double& value)
{
    value = 0;
    if (!text) return false;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    // only the characters of a plain decimal number reach strtod, which would take more
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*q))) ++q, digits = true;
    if (*q == '.') {
        ++q;
        while (std::isdigit(static_cast<unsigned char>(*q))) ++q, digits = true;
    }
    if (!digits) return false;
    if (*q == 'e' || *q == 'E') {
        // The exponent counts only when a digit follows, so "2em" reads as 2.
        const char* r = q + 1;
        if (*r == '+' || *r == '-') ++r;
        if (std::isdigit(static_cast<unsigned char>(*r))) {
            while (std::isdigit(static_cast<unsigned char>(*r))) ++r;
            q = r;
        }
    }
    // Only the span from p to q is converted: "0x10" stops at the x and reads as 0.
    double v = std::strtod(std::string(p, q).c_str(), nullptr);
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string fieldDecimalText(double value)
{
    // The first call only measures; the extra byte allocated is for the terminator, and resize
    // drops it again.
    int n = std::snprintf(nullptr, 0, "%.3f", value);
    if (n <= 0) return std::string();
    std::string text(size_t(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.3f", value);
    text.resize(size_t(n));
    return text;
}

// The shown text goes through the same reader as the field, so exact equality holds. A setting of
// 1.23456 shows 1.235; reading 1.235 back makes settingUnlessTyped keep 1.23456.
bool readsAsShown(double read, double setting)
{
    double shown;
    return readDecimal(fieldDecimalText(setting).c_str(), shown) && read == shown;
}

double settingUnlessTyped(double read, double setting) { return readsAsShown(read, setting) ? setting : read; }
