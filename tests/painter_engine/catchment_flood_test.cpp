// SPDX-License-Identifier: GPL-3.0-or-later
// One click fills a catchment: the drainage classification of a real terrain makes the ridge
// a flood barrier while the catchment switch is on, and a valley does not stop the fill.
#include <cmath>

#include "painter_engine/drainage.h"
#include "painter_fixture.h"

TEST(CatchmentFlood, RidgesStopTheFillStreamsDoNot)
{
    struct Row {
        const char* name;
        double sign;  // -1: ridge along x = 20, +1: valley along x = 20
        bool catchment;
        int filled;
    } rows[] = {
        {"ridge, switch on", -1, true, 4},
        {"ridge, switch off", -1, false, 10},
        {"valley, switch on", 1, true, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // five cells along x, 10 units each; the crest or valley line is the edge between cells 1 and 2
        Mesh mesh = gridOf(6, 2, 10, [&](double x, double) { return 100 + r.sign * std::fabs(x - 20); });
        Loaded L(mesh);
        ASSERT_TRUE(L.ok);
        classifyDrainage(L.e.model);
        L.e.view.options.breaklines = false;
        L.e.view.options.catchment = r.catchment;
        L.e.palette.currentLayer = 12;
        IPoint p = L.screenOfModel(7, 2);
        beginStroke(L.e);
        EXPECT_EQ(floodAt(L.e, p.x, p.y), r.filled);
    }
}
