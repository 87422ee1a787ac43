// SPDX-License-Identifier: GPL-3.0-or-later
// Rectangles of windows and panels, and their text in the settings store ("%ld,%ld,%ld,%ld").
// Headless: settings code of both programs reads and writes them without the window system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// left, top, right, bottom in screen pixels (right and bottom exclusive, as the settings store them)
struct WindowRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// True when the two share a pixel (right and bottom exclusive).
bool rectsMeet(const WindowRect& a, const WindowRect& b);
// True when `r` lies wholly inside `outer`.
bool rectInside(const WindowRect& r, const WindowRect& outer);
// `r` as it is when it meets none of `taken`; otherwise `r` moved to the nearest place beside
// an earlier one inside `screen` (placeApart): docked windows follow their owner off the screen.
WindowRect dockApart(const WindowRect& r, const std::vector<WindowRect>& taken, const WindowRect& screen);
// `r` as it is when it meets none of `taken` and lies inside `screen`; otherwise `r` moved to
// the nearest place beside or below one of `taken` (or a corner of the screen) that meets none
// of them and lies inside `screen`; `r` as it is when there is no such place.
WindowRect placeApart(const WindowRect& r, const std::vector<WindowRect>& taken, const WindowRect& screen);

// One number as "%ld" reads it: blanks before it, text after it ignored. False (and `value`
// untouched) when none reads or it lies outside 32 bits.
bool parseLong32(const char* text, int32_t& value);
// Four numbers as "%ld,%ld,%ld,%ld" reads them: blanks before each number, a comma right after
// each of the first three, text after the fourth ignored; numbers outside 32 bits do not read.
// False (and `rect` untouched) when the four do not read. Each program keeps its own refusals.
bool parseRectText(const char* text, WindowRect& rect);
// The stored text of `rect`: "%ld,%ld,%ld,%ld".
std::string rectText(const WindowRect& rect);
