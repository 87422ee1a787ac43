// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/decimal.h"

#include <cctype>
#include <cmath>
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
        const char* r = q + 1;
        if (*r == '+' || *r == '-') ++r;
        if (std::isdigit(static_cast<unsigned char>(*r))) {
            while (std::isdigit(static_cast<unsigned char>(*r))) ++r;
            q = r;
        }
    }
    double v = std::strtod(std::string(p, q).c_str(), nullptr);
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}
