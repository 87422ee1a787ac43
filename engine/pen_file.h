// SPDX-License-Identifier: GPL-3.0-or-later
// The pen file ("plot1.pen"): one pen a line, its colour the only part either program uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/surface.h"

constexpr const char* kDefaultPenFile = "plot1.pen";

// Colours of the lines that hold, after their first comma, at least six of
// "%ld,%ld,%lf,%ld,%ld,%ld, %ld" (the fourth to sixth are red, green and blue). Lines are read
// as a 256-byte buffer reads them: a longer line goes on as the next. Channel values outside
// 0..255 keep their low 8 bits, as the colour has always been built.
std::vector<Colour> readPenText(const uint8_t* data, size_t size);
// The same from a file; false when it cannot be opened (colours left empty, no message).
bool readPenFile(const std::string& path, std::vector<Colour>& colours);
