// SPDX-License-Identifier: GPL-3.0-or-later
// The marker every language module exports. LANG_MARKER and LANG_LOCALE come from the build.
#include <clocale>

extern "C" __attribute__((visibility("default"))) int LANG_MARKER()
{
    // Only when the locale is installed; numbers stay in the C locale so files keep '.' decimals.
    if (std::setlocale(LC_ALL, LANG_LOCALE)) std::setlocale(LC_NUMERIC, "C");
    return 0;  // the code page is always the system's (UTF-8): nothing can fail
}
