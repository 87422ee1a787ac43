// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the logo reader: any bytes give either no logo or one whose pixels cover its size, and
// drawing it anywhere on a page stays on the page.
#include "engine/logo_bitmap.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const LogoBitmap logo = decodeLogoBitmap(data, size);
    if (logo.logoColours == 0) {
        if (!logo.pixels.empty()) abort();
        return 0;
    }
    if (logo.width < 1 || logo.height < 1 || logo.width > kMaxLogoSide || logo.height > kMaxLogoSide) abort();
    if (logo.pixels.size() != size_t(logo.width) * size_t(logo.height)) abort();
    Surface page;
    if (!resizeSurface(page, 64, 48)) return 0;
    for (int at : {-70000, -5, 0, 30, 63, 70000}) drawLogoBitmap(page, logo, at, at / 2);
    return 0;
}
