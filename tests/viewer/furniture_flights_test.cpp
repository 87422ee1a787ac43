// SPDX-License-Identifier: GPL-3.0-or-later
// Furniture flights through the viewer's state, as the Fly Furniture command and the idle
// step run them.
#include <memory>
#include <string>

#include "engine/furniture.h"
#include "tests/viewer/viewer_fixture.h"
#include "tools/terrain_gen.h"
#include "viewer/furniture_flights.h"
#include "viewer/motion.h"
#include "viewer/view_file.h"
#include "viewer/viewer_state.h"

namespace {

struct FurnitureFlights : ViewerFixture {
    std::string model;
    void SetUp() override
    {
        ViewerFixture::SetUp();
        TerrainRequest terrain;
        terrain.columns = 12;
        terrain.rows = 10;
        TerrainGrid grid;
        std::string error;
        model = work.file("hill.ut1");
        ASSERT_TRUE(makeTerrain(terrain, grid, error) && writeBinaryPair(grid, terrain, model, error)) << error;
    }
};

}  // namespace

namespace {

// A 10-point flight with start time 2 through the viewer's state: at 5 s the object is where
// the interpolation puts it; at 12 s the flight has ended and the flights stop.
TEST_F(FurnitureFlights, RunFromTheStateAndStopAtTheEnd)
{
    auto v = std::make_unique<ViewerState>();
    applyDisplayDefaults(v->settings, v->store);
    ASSERT_TRUE(loadViewerModel(*v, model, {}));
    CheckReload(v->store, viewParts(*v));
    const PointRecord tent[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {-4, -4, 0}, {4, -4, 0}, {0, 4, 0}};
    work.write("tent.up1", std::string(reinterpret_cast<const char*>(tent), sizeof tent));
    std::string triangles;
    const int faces[3][3] = {{4, 5, 3}, {5, 6, 3}, {6, 4, 3}};
    for (const auto& f : faces) {
        TriangleRecord r{};
        for (int k = 0; k < 3; ++k) r.vertex[k] = f[k], r.neighbour[k] = -1;
        r.flags = 1;
        triangles.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    work.write("tent.ut1", triangles);
    std::string flight;
    for (int k = 0; k < 10; ++k) flight += std::to_string(2345010 + 3 * k) + ",6789020,150,0,0\n";
    work.write("tent.hf1", flight);
    int current = 0;
    ASSERT_TRUE(addFurniture(v->furniture, current));
    FurnitureObject& o = v->furniture.objects[0];
    o.terrainfile = work.file("tent.ut1");
    o.flightfile = work.file("tent.hf1");
    o.place.time = 2;
    o.options.repeat = o.options.terrain = false;
    ASSERT_TRUE(refreshFurniture(v->furniture, v->store, v->settings));
    const int32_t withObject = v->store.nViewTriangles;

    EXPECT_FALSE(stepFurnitureFlights(*v, 1));  // not started: nothing moves
    startFurnitureFlying(*v);
    EXPECT_TRUE(v->motion.furnitureFlying);
    EXPECT_TRUE(stepFurnitureFlights(*v, 5.0));
    EXPECT_EQ(o.place.east, 2345010 + 3 * 3);
    EXPECT_TRUE(stepFurnitureFlights(*v, 0.5));
    EXPECT_EQ(o.place.east, 2345010 + 3 * 3.5);
    EXPECT_EQ(v->store.nViewTriangles, withObject);
    EXPECT_FALSE(stepFurnitureFlights(*v, 6.5));  // 12 s
    EXPECT_FALSE(v->motion.furnitureFlying);
    EXPECT_EQ(o.place.east, 2345010 + 3 * 9);

    // the idle step's flights: each one traced with its times before the objects move
    int64_t now = 1000;
    v->clock.nowMs = [&now] { return now; };
    v->motionHooks.advanceFurniture = [&v](double seconds) { return stepFurnitureFlights(*v, seconds); };
    startFurnitureFlying(*v);
    for (int k = 0; k < 3; ++k) {
        now += 40;
        motionStep(*v);
    }
    std::string text = trace();
    size_t times = 0;
    for (size_t at = text.find("times t "); at != std::string::npos; at = text.find("times t ", at + 1)) ++times;
    EXPECT_EQ(times, 3u) << text;
    EXPECT_LT(text.rfind("times t "), text.rfind("watching 0 x"));
}

}  // namespace
