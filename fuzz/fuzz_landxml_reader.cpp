// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming LandXML surface reader over arbitrary bytes, fed whole and in small pieces.
// Seeds: fuzz/seeds/landxml_reader.
#include "convert/landxml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t piece : {size, size_t(5)}) {
        LandXmlReader* r = beginLandXml("fuzz.xml", piece == size ? "" : "b");
        for (size_t at = 0; at < size; at += piece)
            if (!feedLandXml(r, data + at, std::min(piece, size - at))) break;
        LandXmlSurface s;
        std::vector<std::string> names;
        std::string error;
        if (endLandXml(r, s, names, error))
            for (const auto& f : s.faces)
                for (int32_t v : f)
                    if (v < 0 || size_t(v) >= s.points.size()) __builtin_trap();  // the reader's promise
    }
    return 0;
}
