// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model_load.h"
#include "tests/viewer/generated_scene.h"
#include "engine/palette.h"
#include "engine/parallel.h"
#include "engine/perspective.h"
#include "engine/plan_view.h"
#include "platform/core/messages.h"
#include "tools/terrain_gen.h"
#include "viewer/view_file.h"

namespace {

// A model large enough that the view and the drawing split into several parts.
struct BigScene : GeneratedScene {
    // The grid must yield more than 4 * 32768 = 131072 triangles, in view as well as in total; the
    // tests assert both before they compare.
    BigScene() : GeneratedScene(420, 200, "threads") {}
};

// The order is kept beside the picture so that a difference in sorting shows even where the pixels
// agree.
struct Result {
    std::vector<int32_t> order;
    Surface picture;
};

// Draws the scene with a given number of threads. The thread count is a setting of the whole
// engine, so it is put back to 0 before returning and does not carry over into later drawing.
Result drawWith(BigScene& b, int threads, const Camera& cam)
{
    SetEngineThreads(threads);
    Result r;
    ViewState v;
    v.semiWidth = 200;
    v.semiHeight = 125;
    v.metresPerPixelX = v.metresPerPixelY = 0.002;  // a wide field, so most of the model is in view
    MakeView(b.store, cam, v);
    // Copied out because the store is shared: the next MakeView on it writes its own order. Only
    // the first nVisible entries belong to this view.
    r.order.assign(b.store.triMap.data(), b.store.triMap.data() + v.nVisible);
    // Twice the half sizes set above: 2 * 200 by 2 * 125.
    resizeSurface(r.picture, 400, 250);
    fillSurface(r.picture, b.pal.entry[BACKGROUND_INDEX]);
    DrawScratch scratch;
    DrawAll(r.picture, b.store, v, b.s, b.pal, nullptr, 0, &scratch);
    SetEngineThreads(0);
    return r;
}

// The single-threaded result is the reference for each camera. The low, turned camera gives a
// second sorting order, and it too must keep enough triangles in view.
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

// The plan of the whole model, with every edge or with only the breaklines.
Surface planWith(BigScene& b, int threads, int width, int height, bool edges)
{
    SetEngineThreads(threads);
    // A copy, so the switches set here do not change the scene that later calls share.
    ViewSettings s = b.s;
    s.show.edge = edges;
    s.show.brk = true;
    ViewState v;
    v.metresPerPixelX = v.metresPerPixelY = 0.0005;
    PlanView pv;
    Surface screen;
    resizeSurface(screen, width, height);
    const PlanInputs in{b.store, s, v, b.pal};
    // EXPECT rather than ASSERT, since a fatal assertion can only return from a void function.
    EXPECT_TRUE(ResizePlan(pv, width, height, in));
    EXPECT_TRUE(RedrawPlan(pv, screen, in));
    SetEngineThreads(0);
    return screen;
}

TEST(EngineThreads, SamePlanForAnyNumberOfThreads)
{
    static BigScene b;
    ASSERT_TRUE(b.ok);
    ASSERT_GT(b.store.nViewTriangles, 4 * 32768);  // enough for several parts and bands
    for (bool edges : {false, true})
        for (auto [w, h] : {std::pair{400, 250}, std::pair{1100, 900}}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << (edges ? " edges" : ""));
            Surface one = planWith(b, 1, w, h, edges);
            // Guards against a hollow pass: blank plans would also be equal, so more than 100
            // pixels must have the pen colour of the lines asked for.
            const Colour line = colourFromSetting(edges ? b.s.pens.edge : b.s.pens.breakline);
            EXPECT_GT(std::count(one.pixels.begin(), one.pixels.end(), line), 100);
            for (int threads : {2, 5, 8}) {
                SCOPED_TRACE(threads);
                EXPECT_TRUE(planWith(b, threads, w, h, edges).pixels == one.pixels);
            }
        }
}

}  // namespace
