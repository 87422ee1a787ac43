// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/window_rect.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// One "%ld" conversion at `text`; returns the character after it, nullptr when none reads.
const char* scanLong32(const char* text, int32_t& value)
{
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return nullptr;
    value = int32_t(v);
    return end;
}

}  // namespace

bool parseLong32(const char* text, int32_t& value) { return scanLong32(text, value) != nullptr; }

bool parseRectText(const char* text, WindowRect& rect)
{
    int32_t v[4];
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != ',') return false;
            ++p;
        }
        p = scanLong32(p, v[i]);
        if (!p) return false;
    }
    rect = {v[0], v[1], v[2], v[3]};
    return true;
}

std::string rectText(const WindowRect& rect)
{
    char text[64];
    snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", long(rect.left), long(rect.top), long(rect.right),
             long(rect.bottom));
    return text;
}
