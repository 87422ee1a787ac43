// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the pen file reader: never more colours than lines with a comma, all 24-bit.
#include "engine/pen_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<Colour> colours = readPenText(data, size);
    size_t commas = 0;
    for (size_t k = 0; k < size; ++k) commas += data[k] == ',';
    if (colours.size() > commas) abort();
    for (Colour c : colours)
        if (c > 0xFFFFFF) abort();
    return 0;
}
