// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the painter's layer file, parameter file and pen file readers: the bytes as any of the
// files, then the parameter file written from what was read and read once more. Seeds: fuzz/seeds/painter_files.
#include "painter/painter_messages.h"
#include "painter_engine/areas_volumes.h"
#include "painter_engine/classes.h"
#include "painter_engine/data_files.h"
#include "painter_engine/painter_model.h"
#include "painter_engine/painter_palette.h"
#include "painter_engine/painter_view.h"
#include "fuzz/fuzz_files.h"
#include "platform/core/messages.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// the readers' messages read as the painter's
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    usePainterMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder("fuzz_painter");
    const std::string& dir = folder.path;
    setMessageEcho(false);
    clearRecordedMessages();  // unreadable inputs are reported: the record must not grow run after run
    std::string input = dir + "/input.ot1", output = dir + "/output.ot1";
    if (!writeFuzzInput(input, data, size)) return 0;

    static RegionTable regions;
    resetRegions(regions);
    readLayerFile(input, dir + "/none", regions);
    for (const LayerRegion& g : regions.layers)
        if (g.name.size() > LAYER_NAME_MAX) abort();

    LayerPalette palette;
    // the pens fill layers 32..254 at most, and every rebuild lays them over the table
    if (readPenColours(input, palette.penColours)) {
        if (palette.penColours.size() > size_t(PEN_LAST_LAYER - PEN_FIRST_LAYER + 1)) abort();
        palette.scheme.grey = palette.scheme.file = true;
        selectColourScheme(palette);
    }
    RangeTable ranges;
    PainterView view;
    PainterFileSettings settings;
    ParameterTargets t{palette, ranges, regions, view, settings};
    readPainterParameters(input, dir + "/none", t);
    if (ranges.applyMode < 0 || ranges.applyMode > 4) abort();
    for (int n : ranges.count)
        if (n < 0 || n > rangeCapacity(ranges) - RANGE_SPARE_ROWS + 1) abort();
    for (const LayerRegion& g : regions.layers)
        if (g.sliceCount > int(g.slices.size())) abort();

    PainterModel m;  // no triangles: the volumes stay as read
    writePainterParameters(output, t, m);
    readPainterParameters(output, dir + "/none", t);
    return 0;
}
