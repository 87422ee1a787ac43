// SPDX-License-Identifier: GPL-3.0-or-later
// The library defaults shipped in packaging/library are read in full by the painter's own
// readers, through the library fallback as an installed painter reaches them, and give the
// painter's start values: installing them changes nothing until someone edits them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "painter_engine/areas_volumes.h"
#include "painter_engine/classes.h"
#include "painter_engine/data_files.h"
#include "painter_engine/painter_palette.h"
#include "painter_engine/painter_view.h"

namespace {

// Reads the shipped layer and parameter files and compares the result with start values set up in
// code. Each test holds two sets: one is first filled with values that differ from the defaults
// and then read from the library, the other keeps the defaults. Any entry the files leave out
// would keep its altered value and show up as a difference. A change to a start value in the code
// therefore needs the same change in the library files.
const std::string kLibrary = std::string(TS_SOURCE_DIR) + "/packaging/library";
// No such file exists, which forces the reader to fall back to the library directory.
const std::string kNoJobFile = "/nonexistent/job/hill.ot1";

struct Targets {
    LayerPalette palette;
    RangeTable ranges;
    RegionTable regions;
    PainterView view;
    PainterFileSettings settings;
    // The result refers to the members here, which is how values that are read end up in this
    // object; it must not be used after the object is gone.
    ParameterTargets targets() { return {palette, ranges, regions, view, settings}; }
};

// Every option the library file may set, turned away from its start value.
void turnOptions(Targets& t)
{
    DisplayOptions& o = t.view.options;
    // Flipping works whatever the start value is, so options that start on are covered as well as
    // those that start off.
    for (bool* b : {&o.shading, &o.triangleEdges, &o.allPoints, &o.breaklines, &o.blobs, &o.triangleNumbers,
                    &o.layerNumbers, &o.catchment, &o.ridges, &o.streams, &o.flowDirection, &o.axis,
                    &o.overviewShading, &o.overviewEdges, &o.overviewBreaklines, &o.overviewFollowsRotation})
        *b = !*b;
    PainterPanelFlags& p = t.settings.panels;
    // Panel flags are set and not flipped, since the file is expected to close them all.
    for (bool* b : {&p.view, &p.area, &p.check, &p.depthTable, &p.depthCtl, &p.plan, &p.info, &p.layerNames,
                    &p.volume, &p.legend, &p.axis3d})
        *b = true;
    t.regions.tidy = t.regions.generate = true;
    t.ranges.applyMode = APPLY_SLOPE;
}

TEST(LibraryDefaults, LayerFileNamesAll256LayersAsTheStartValuesDo)
{
    RegionTable read, start;
    resetRegions(start);
    for (LayerRegion& g : read.layers) {
        // A layer the file did not name would still be called "edited" with texture 7.
        g.name = "edited";
        g.texture = 7;
    }
    ASSERT_TRUE(readLayerFile("/nonexistent/job/hill.ol1", kLibrary, read));
    for (int L = 0; L < 256; ++L) {
        EXPECT_EQ(read.layers[L].name, start.layers[L].name) << "layer " << L;
        EXPECT_EQ(read.layers[L].texture, 0) << "layer " << L;
    }
}

TEST(LibraryDefaults, ParameterFileGivesTheStartRangesAndOptions)
{
    Targets read, start;
    // Only the reference set gets the built-in ranges, so matching rows in the other one have to
    // come from the file.
    installDefaultRanges(start.ranges);
    turnOptions(read);
    ASSERT_TRUE(readPainterParameters(kNoJobFile, kLibrary, read.targets()));

    EXPECT_EQ(read.ranges.applyMode, start.ranges.applyMode);
    // the four sets a file holds (the editor's working set is no file's)
    for (int set : {RANGE_DEPTH, RANGE_SLOPE, RANGE_ASPECT, RANGE_LEVEL}) {
        // The counts must agree before the rows are compared, because the loop below runs to the
        // start count for both tables.
        ASSERT_EQ(read.ranges.count[set], start.ranges.count[set]) << "set " << set;
        for (int r = 0; r < start.ranges.count[set]; ++r) {
            // One array of rows serves all the sets; the set number picks the column inside a row.
            const RangeRow& a = read.ranges.rows[r];
            const RangeRow& b = start.ranges.rows[r];
            EXPECT_EQ(a.from[set], b.from[set]) << "set " << set << " row " << r;
            EXPECT_EQ(a.to[set], b.to[set]) << "set " << set << " row " << r;
            EXPECT_EQ(a.colour[set], b.colour[set]) << "set " << set << " row " << r;
            // Flags are compared as zero or not zero, so 1 in one table matches any other non-zero
            // value in the other.
            EXPECT_EQ(a.flag[set] != 0, b.flag[set] != 0) << "set " << set << " row " << r;
        }
    }
    EXPECT_EQ(read.ranges.levelIncrement, start.ranges.levelIncrement);
    EXPECT_EQ(read.ranges.slopeIncrement, start.ranges.slopeIncrement);
    EXPECT_EQ(read.ranges.aspectIncrement, start.ranges.aspectIncrement);

    // the options the library file holds are back at their start values
    const DisplayOptions& o = read.view.options;
    const DisplayOptions& s = start.view.options;
    EXPECT_EQ(o.triangleEdges, s.triangleEdges);
    EXPECT_EQ(o.allPoints, s.allPoints);
    EXPECT_EQ(o.breaklines, s.breaklines);
    EXPECT_EQ(o.blobs, s.blobs);
    EXPECT_EQ(o.triangleNumbers, s.triangleNumbers);
    EXPECT_EQ(o.layerNumbers, s.layerNumbers);
    EXPECT_EQ(o.catchment, s.catchment);
    EXPECT_EQ(o.ridges, s.ridges);
    EXPECT_EQ(o.streams, s.streams);
    EXPECT_EQ(o.flowDirection, s.flowDirection);
    EXPECT_EQ(o.axis, s.axis);
    EXPECT_EQ(o.overviewShading, s.overviewShading);
    EXPECT_EQ(o.overviewEdges, s.overviewEdges);
    EXPECT_EQ(o.overviewBreaklines, s.overviewBreaklines);
    EXPECT_EQ(o.overviewFollowsRotation, s.overviewFollowsRotation);
    EXPECT_EQ(read.regions.tidy, start.regions.tidy);
    EXPECT_EQ(read.regions.generate, start.regions.generate);
    const PainterPanelFlags& p = read.settings.panels;
    for (bool open : {p.view, p.area, p.check, p.depthTable, p.depthCtl, p.plan, p.info, p.layerNames, p.volume,
                      p.legend, p.axis3d})
        EXPECT_FALSE(open);
}

}  // namespace
