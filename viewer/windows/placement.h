// SPDX-License-Identifier: GPL-3.0-or-later
// Saved window rectangles: which ones may be used, reading and writing them by name.
#pragma once

#include "platform/gui/window.h"

// Smallest saved size that is still a usable window.
constexpr int kMinSavedWidth = 64;
constexpr int kMinSavedHeight = 48;

// True when `r` is at least 64 x 48 and overlaps the screen of `screenWidth` x `screenHeight`.
bool usableSavedRect(const WindowRect& r, int screenWidth, int screenHeight);
// Reads "Pos_Window" or "Pos_PlanWindow"; false when absent, too small or wholly off the screen.
bool readPlacement(const char* name, WindowRect& rect);
// Stores the window's normal rectangle under `name`; false when it cannot be read.
bool savePlacement(const char* name, const TopWindow* w);
