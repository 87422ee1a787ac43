// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pen_file.h"

#include <cstdio>

#include "platform/core/file_map.h"

namespace {
// Turns the text of a pen file into a list of colours, with readPenFile mapping the file and
// readPenText splitting and parsing it.
constexpr size_t kPenLineChars = 255;  // fgets into 256 bytes
}

std::vector<Colour> readPenText(const uint8_t* data, size_t size)
{
    std::vector<Colour> colours;
    std::string line;
    size_t pos = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && end - pos < kPenLineChars && data[end] != '\n') ++end;
        // After 255 characters the newline stays behind and forms a line of its own, which has no
        // comma and is skipped.
        if (end < size && data[end] == '\n' && end - pos < kPenLineChars) ++end;
        line.assign(reinterpret_cast<const char*>(data + pos), end - pos);
        pos = end;
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        long pen = 0, style = 0, r = 0, g = 0, b = 0, last = 0;
        double width = 0;
        const int n = sscanf(line.c_str() + comma + 1, "%ld,%ld,%lf,%ld,%ld,%ld, %ld", &pen, &style, &width, &r, &g,
                             &b, &last);
        // The seventh number is optional. "A,3,0,0.25,300,0,-1" gives (44, 0, 255), since 300 &
        // 255 is 44 and -1 & 255 is 255.
        if (n >= 6) colours.push_back(rgb(int(r & 255), int(g & 255), int(b & 255)));
    }
    return colours;
}

bool readPenFile(const std::string& path, std::vector<Colour>& colours)
{
    colours.clear();
    FileMap map;
    if (!mapFileRead(path.c_str(), map)) return false;
    colours = readPenText(map.data, map.size);
    unmapFile(map);
    return true;
}
