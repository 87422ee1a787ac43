// SPDX-License-Identifier: GPL-3.0-or-later
// Small pictures as text for golden comparisons: one character per pixel, rows joined by '\n'.
#pragma once

#include <string>

#include "platform/core/surface.h"

constexpr Colour kBack = rgb(255, 255, 255);
constexpr Colour kInk = rgb(0, 0, 0);    // '#'
constexpr Colour kFill = rgb(0, 0, 255); // 'F'
constexpr Colour kLine = rgb(255, 0, 0); // 'O'

inline Surface blankSurface(int w, int h)
{
    Surface s;
    resizeSurface(s, w, h);
    fillSurface(s, kBack);
    return s;
}

// '.' background, '#' ink, 'F' fill, 'O' outline, '?' anything else
inline std::string art(const Surface& s)
{
    std::string out;
    for (int y = 0; y < s.height; ++y) {
        if (y) out += '\n';
        for (int x = 0; x < s.width; ++x) {
            Colour c = pixelAt(s, x, y);
            out += c == kBack ? '.' : c == kInk ? '#' : c == kFill ? 'F' : c == kLine ? 'O' : '?';
        }
    }
    return out;
}

// Joins rows given as separate literals.
inline std::string rows(std::initializer_list<const char*> lines)
{
    std::string out;
    for (const char* l : lines) {
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}
