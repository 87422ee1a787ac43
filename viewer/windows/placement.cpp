// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/windows/placement.h"

#include "viewer/viewer_settings.h"

#include <cstdint>

bool usableSavedRect(const WindowRect& r, int screenWidth, int screenHeight)
{
    // 64-bit: a damaged value near the ends of int must not overflow
    if (int64_t(r.right) - r.left < kMinSavedWidth || int64_t(r.bottom) - r.top < kMinSavedHeight) return false;
    // a window left on a screen that is gone would open where nobody can see it
    return r.right > 0 && r.bottom > 0 && r.left < screenWidth && r.top < screenHeight;
}

bool readPlacement(const char* name, WindowRect& rect)
{
    WindowRect r;
    if (!readWindowRect(name, r)) return false;
    int sw = 0, sh = 0;
    displaySizePixels(sw, sh);
    if (!usableSavedRect(r, sw, sh)) return false;
    rect = r;
    return true;
}

bool savePlacement(const char* name, const TopWindow* w)
{
    WindowRect r;
    if (!w || !windowPlacement(w, r)) return false;
    return writeWindowRect(name, r) != 0;
}
