// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped library parameter file "scenor.uh" is read in full by the viewer's reader,
// through the library fallback, and holds what a viewer has set when it reads it at start-up:
// the display start values after a model loaded with the default view.
#include <gtest/gtest.h>

#include <string>

#include "engine/model_load.h"
#include "model/model_store.h"
#include "viewer/parameter_file.h"
#include "viewer/view_file.h"

namespace {

const std::string kLibrary = std::string(TS_SOURCE_DIR) + "/packaging/library";

struct Target {
    ViewSettings settings;
    PanelFlags panels;
    PrintFlags print;
    FurnitureTable furniture;
    ParameterFileTarget t{settings, panels, print, furniture};
    std::string text() const { return parameterFileText("scenor.uh", t, "01/01/26", "00:00:00"); }
};

TEST(LibraryParameters, ShippedFileGivesTheDisplayStartValues)
{
    Target start;
    ModelStore store;
    applyDisplayDefaults(start.settings, store);
    ASSERT_TRUE(LoadModel(store, {start.settings}, std::string(TS_BINARY_DIR) + "/demo/demo.ut1"));

    // everything the file can set, turned away from the start values first
    Target read;
    DisplaySwitches& w = read.settings.show;
    for (bool* b : {&w.Shade, &w.height, &w.aspect, &w.layer, &w.grey, &w.grid, &w.cont, &w.edge, &w.brk,
                    &w.ridge, &w.stream, &w.flow, &w.Furniture})
        *b = !*b;
    SystemPens& p = read.settings.pens;
    for (unsigned* c : {&p.black, &p.marker, &p.travel, &p.grid, &p.contour, &p.edge, &p.breakline, &p.stream,
                        &p.ridge, &p.flow})
        *c = 0x123456;
    read.settings.palette = PaletteChoice{true, true, true, false, true, false};
    PanelFlags& f = read.panels;
    for (bool* b : {&f.planShown, &f.parametersShown, &f.legendShown, &f.furnitureShown, &f.drivingShown,
                    &f.lightShown, &f.layersShown, &f.moveShown})
        *b = !*b;
    read.print = PrintFlags{false, false, false};

    ASSERT_TRUE(readParameterFile("/nonexistent/job/hill.uh1", kLibrary, read.t));
    EXPECT_EQ(read.text(), start.text());
}

}  // namespace
