/*
 * Checks that the visible-triangle order and the drawn pixels do not depend on the number of
 * engine threads. A generated terrain is written to a file, loaded and shaded once, then drawn
 * from two cameras. For each camera the one-thread result is the reference that runs with 2, 5 and
 * 8 threads must equal exactly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/palette.h"
#include "engine/parallel.h"
#include "engine/perspective.h"
#include "platform/core/messages.h"
#include "tools/terrain_gen.h"
#include "viewer/view_file.h"

namespace {

// A model large enough that the view and the drawing split into several parts.
struct BigScene {
    ModelStore store;
    ViewSettings s;
    Palette pal;
    // Stays false when the constructor returns early, so the test must check it before drawing.
    bool ok = false;
    BigScene()
    {
        setMessageEcho(false);
        TerrainRequest terrain;
        terrain.columns = terrain.rows = 420;
        terrain.spacing = 2;
        terrain.breakRows = {200};
        TerrainGrid grid;
        // The process id keeps test processes running at the same time from writing the same file.
        std::string error, path = std::string(testing::TempDir()) + "threads_" + std::to_string(getpid()) + ".ut1";
        if (!makeTerrain(terrain, grid, error) || !writeBinaryPair(grid, terrain, path, error)) return;
        applyDisplayDefaults(s, store);
        if (!LoadModel(store, s, path)) return;
        ResetView(s, store);
        CheckReload(store, s);
        s.show.cont = s.show.edge = s.show.flow = true;
        BuildPalette(s, pal);
        ComputeBaseColours(store, s);
        ComputeShading(store, s, pal);
        ok = true;
    }
};

struct Result {
    std::vector<int32_t> order;
    Surface picture;
};

Result drawWith(BigScene& b, int threads, const Camera& cam)
{
    SetEngineThreads(threads);
    Result r;
    ViewState v;
    // Half of the 400 x 250 surface made below; change them together.
    v.semiWidth = 200;
    v.semiHeight = 125;
    v.metresPerPixelX = v.metresPerPixelY = 0.002;  // a wide field, so most of the model is in view
    MakeView(b.store, cam, v);
    // Copied out because the next call's MakeView works on the same store; only the first nVisible
    // entries belong to this view.
    r.order.assign(b.store.triMap.data(), b.store.triMap.data() + v.nVisible);
    resizeSurface(r.picture, 400, 250);
    fillSurface(r.picture, b.pal.entry[BACKGROUND_INDEX]);
    DrawScratch scratch;
    DrawAll(r.picture, b.store, v, b.s, b.pal, nullptr, 0, &scratch);
    // Resets the setting so this call's thread count does not carry over into later tests.
    SetEngineThreads(0);
    return r;
}

TEST(EngineThreads, SameOrderAndSamePictureForAnyNumberOfThreads)
{
    static BigScene b;
    ASSERT_TRUE(b.ok);
    Camera low = b.s.camera;
    low.pitch = -8;
    low.bear = 30;
    for (const Camera& cam : {b.s.camera, low}) {
        Result one = drawWith(b, 1, cam);
        ASSERT_GT(one.order.size(), 4u * 32768);  // enough for several drawing parts
        for (int threads : {2, 5, 8}) {
            SCOPED_TRACE(threads);
            Result many = drawWith(b, threads, cam);
            EXPECT_EQ(many.order, one.order);
            EXPECT_TRUE(many.picture.pixels == one.picture.pixels);
        }
    }
}

}  // namespace
