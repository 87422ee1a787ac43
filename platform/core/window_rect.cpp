// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/window_rect.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

namespace {

// One "%ld" conversion at `text`; returns the character after it, nullptr when none reads.
const char* scanLong32(const char* text, int32_t& value)
{
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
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
    // Filled first so that rect changes only when all four read. "1, 2,3,4" reads, while "1
    // ,2,3,4" fails at the blank before the comma.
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
    // Each number takes at most 11 characters, so with three commas and the zero byte 48 are
    // enough.
    char text[64];
    snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", long(rect.left), long(rect.top), long(rect.right),
             long(rect.bottom));
    return text;
}

bool rectsMeet(const WindowRect& a, const WindowRect& b)
{
    // Strict comparisons let neighbours touch: one that ends at right 100 does not meet one that
    // starts at left 100.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool rectInside(const WindowRect& r, const WindowRect& outer)
{
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

WindowRect placeApart(const WindowRect& r, const std::vector<WindowRect>& taken, const WindowRect& screen)
{
    int w = r.width(), h = r.height();
    auto at = [&](int left, int top) { return WindowRect{left, top, left + w, top + h}; };
    auto free = [&](const WindowRect& c) {
        if (!rectInside(c, screen)) return false;
        for (const WindowRect& t : taken)
            if (rectsMeet(c, t)) return false;
        return true;
    };
    if (free(r)) return r;
    std::vector<WindowRect> candidates;
    for (const WindowRect& t : taken) {
        // Beside t the tops line up, r keeps its own top, or the bottoms line up. With t
        // 0,0,100,100, r 50,50,90,80 and screen 0,0,200,200, r can go right to 100,50 or below to
        // 50,100; both are equally near, and the first found gives 100,50,140,80.
        for (int top : {t.top, r.top, t.bottom - h}) {
            candidates.push_back(at(t.right, top));
            candidates.push_back(at(t.left - w, top));
        }
        for (int left : {t.left, r.left, t.right - w}) {
            candidates.push_back(at(left, t.bottom));
            candidates.push_back(at(left, t.top - h));
        }
    }
    // With nothing taken and r partly off the screen, the corners are the only candidates.
    candidates.push_back(at(screen.left, screen.top));
    candidates.push_back(at(screen.right - w, screen.top));
    candidates.push_back(at(screen.left, screen.bottom - h));
    candidates.push_back(at(screen.right - w, screen.bottom - h));
    auto distance = [&](const WindowRect& c) {
        // Squared in 64 bits, since 50000 squared is already past a 32-bit int.
        long long dx = c.left - r.left, dy = c.top - r.top;
        return dx * dx + dy * dy;
    };
    // the nearest free place; among equals the first found, so the result does not depend on sorting
    const WindowRect* best = nullptr;
    for (const WindowRect& c : candidates)
        if (free(c) && (!best || distance(c) < distance(*best))) best = &c;
    return best ? *best : r;
}

WindowRect dockApart(const WindowRect& r, const std::vector<WindowRect>& taken, const WindowRect& screen)
{
    for (const WindowRect& t : taken)
        if (rectsMeet(r, t)) return placeApart(r, taken, screen);
    return r;
}
