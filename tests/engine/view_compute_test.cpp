// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/perspective.h"
#include "engine/view_compute.h"
#include "engine_fixture.h"
#include "platform/core/messages.h"

namespace {

TEST(ComputeOutcode, ClipBits)
{
    struct Row {
        double x, y, z;
        uint32_t code;
    };
    const double zFar = 100;
    // A point is inside when x and y lie within -z to z and z within 1 to zFar. At z = -2 a point
    // with x = 0 meets both side tests, 0 < 2 and 0 > -2, yet the code expected has left and
    // bottom alone, so behind the eye these bits do not tell the side.
    const Row rows[] = {
        {0, 0, 5, 0},
        {5, 5, 5, 0},  // on the planes is inside
        {-5, -5, 5, 0},
        {-6, 0, 5, CLIP_LEFT},
        {6, 0, 5, CLIP_RIGHT},
        {0, -6, 5, CLIP_BOTTOM},
        {0, 6, 5, CLIP_TOP},
        {0, 0, 0.5, CLIP_NEAR},
        {0, 0, 1, 0},
        {0, 0, 101, CLIP_FAR},
        {0, 0, 100, 0},
        {200, 200, 101, CLIP_RIGHT | CLIP_TOP | CLIP_FAR},
        {0, 0, -2, CLIP_LEFT | CLIP_BOTTOM | CLIP_NEAR},  // behind the eye: x < -z and y < -z
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << "," << r.z);
        EXPECT_EQ(ComputeOutcode(r.x, r.y, r.z, zFar), r.code);
    }
}

TEST(NormaliseCamera, BearingWrapsAndPitchIsClamped)
{
    struct Row {
        double bear, pitch, bearOut, pitchOut;
    };
    // The bearing ends in the range from 0 up to but not including 360, so -10 becomes 350 and 360
    // becomes 0; the pitch stops at 90 either way.
    const Row rows[] = {
        {370, 0, 10, 0}, {-10, -95, 350, -90}, {720, 95, 0, 90}, {360, 90, 0, 90}, {359.5, -90, 359.5, -90},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bear);
        Camera c;
        c.bear = r.bear;
        c.pitch = r.pitch;
        NormaliseCamera(c);
        EXPECT_DOUBLE_EQ(c.bear, r.bearOut);
        EXPECT_DOUBLE_EQ(c.pitch, r.pitchOut);
    }
}

// Eye 10 above the origin looking north and down 30 degrees, 200 x 100 pixels of 4 mm: a field
// of 90 degrees across.
struct ViewFixture : testing::Test {
    ModelStore store;
    ViewState view;
    Camera cam;
    void SetUp() override
    {
        setViewport(view, 200, 100);
        view.metresPerPixelX = view.metresPerPixelY = 0.004;
        // Looking 30 degrees down from 10 up, the middle of the view meets the ground 10 / tan 30
        // = 17.3 to the north, so triangles near north 20 are well in view.
        cam.eyeZ = 10;
        cam.pitch = -30;
    }
    bool visible(int tri) const
    {
        for (int i = 0; i < view.nVisible; ++i)
            if (store.triMap[i] == tri) return true;
        return false;
    }
};

TEST_F(ViewFixture, FacingFromAboveIsVisibleBackFacesAndEdgeOnWallsAreNot)
{
    makeStore(store,
              {{-2, 18, 0}, {2, 18, 0}, {0, 22, 0},           // 0-2 ground
               {0, 15, 0}, {0, 25, 0}, {0, 20, 8}},          // 3-5 wall in the plane east = 0
              {{{0, 1, 2}}, {{0, 2, 1}}, {{3, 4, 5}}, {{3, 5, 4}}});
    cam.eyeX = 0;
    MakeView(store, cam, view);
    EXPECT_TRUE(visible(0));
    EXPECT_FALSE(visible(1));  // clockwise from above: its back
    EXPECT_FALSE(visible(2));  // the eye lies in the wall's plane: d = 0
    EXPECT_FALSE(visible(3));
    EXPECT_EQ(view.nVisible, 1);
    EXPECT_EQ(store.vTriangles[0].clip, 0);
}

TEST_F(ViewFixture, FarPlaneCornerBehindTheEyeAndBadIndexes)
{
    makeStore(store,
              {{-2, 98, 0}, {2, 98, 0}, {0, 102, 0},  // beyond a far plane of 50
               {-10, 10, 0}, {0, -5, 0}, {10, 10, 0},  // one corner behind the eye
               {0, 0, 0}},
              {{{0, 1, 2}}, {{3, 4, 5}}, {{6, 6, 1000}}, {{-7, 0, 1}}});
    cam.farPlane = 50;
    cam.pitch = 0;
    cam.eyeZ = 2;
    MakeView(store, cam, view);
    EXPECT_FALSE(visible(0));
    ASSERT_TRUE(visible(1));
    EXPECT_EQ(store.vTriangles[1].clip, 1);
    EXPECT_EQ(view.nVisible, 1);  // the two with corners outside the points are skipped

    // drawing clips it at the near plane: every vertex left has z >= 1
    TransformedPoint in[3], out[9];
    for (int k = 0; k < 3; ++k) in[k] = store.tPoints[store.mTriangles[1].vertex[k]];
    int n = ClipPolygonToPlane(in, 3, CLIP_NEAR, view.zFar, out);
    // Cutting off the one corner behind the eye removes a vertex and adds two where its edges
    // cross the plane: 3 - 1 + 2 = 4.
    EXPECT_EQ(n, 4);
    for (int i = 0; i < n; ++i) EXPECT_GE(out[i].z, 1 - 1e-12);
}

TEST_F(ViewFixture, DrawingOrderIsFarthestFirst)
{
    std::vector<Vec3> pts;
    std::vector<TestTriangle> tris;
    for (double north : {10.0, 30.0, 20.0}) {
        int b = int(pts.size());
        pts.insert(pts.end(), {{-1, north - 1, 0}, {1, north - 1, 0}, {0, north + 1, 0}});
        tris.push_back({{b, b + 1, b + 2}});
    }
    makeStore(store, pts, tris);
    MakeView(store, cam, view);
    ASSERT_EQ(view.nVisible, 3);
    EXPECT_EQ(store.triMap[0], 1);
    EXPECT_EQ(store.triMap[1], 2);
    EXPECT_EQ(store.triMap[2], 0);
    // the depths in drawing order, kept with the sort items
    EXPECT_GT(view.sortItems[0].depth, view.sortItems[1].depth);
    EXPECT_GT(view.sortItems[1].depth, view.sortItems[2].depth);
}

TEST_F(ViewFixture, EmptyStoreLeavesTheLastView)
{
    // A mark to show whether a count was written; without triangles MakeView must leave the view
    // as it was.
    view.nVisible = 7;
    MakeView(store, cam, view);
    EXPECT_EQ(view.nVisible, 7);
    EXPECT_FALSE(AnyTriangleOutside(store, cam, view));
}

// A model whose depth sort does not fit in the memory left draws nothing, says so once and
// goes on; run in a child so the address-space limit it sets ends with it.
TEST_F(ViewFixture, ADepthSortWithoutMemoryDrawsNothingSaysSoOnceAndGoesOn)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the engine's threads may be running
    constexpr int32_t kTriangles = 40'000'000;  // 640 MB of sort items, never touched
    auto drawWithoutRoom = [&] {
        makeStore(store, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{{0, 1, 2}}});
        if (!store.vTriangles.obtain(kTriangles) || !store.triMap.obtain(kTriangles)) _exit(2);
        store.nViewTriangles = kTriangles;
        long pages = 0;
        if (FILE* f = fopen("/proc/self/statm", "r")) {
            if (fscanf(f, "%ld", &pages) != 1) pages = 0;
            fclose(f);
        }
        const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        const rlimit limit{room, room};
        if (pages < 1 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        view.nVisible = 5;
        if (MakeView(store, cam, view) || view.nVisible != 0 || !view.sortItems.empty()) _exit(1);
        // a redraw reports the failure, and the message comes once however often it is redrawn
        setMessageEcho(false);
        clearRecordedMessages();
        PerspectiveState ps;
        ps.clientWidth = 20;
        ps.clientHeight = 10;
        ViewSettings settings;
        settings.camera = cam;
        Palette pal;
        for (int k = 0; k < 3; ++k)
            if (RedrawPerspective(ps, store, settings, view, pal, true)) _exit(4);
        int said = 0;
        for (const RecordedMessage& m : recordedMessages()) said += m.text.find("sortItems: Out of memory") != std::string::npos;
        _exit(said == 1 ? 0 : 5);
    };
    EXPECT_EXIT(drawWithoutRoom(), testing::ExitedWithCode(0), "");
}

TEST_F(ViewFixture, AnyTriangleOutside)
{
    makeStore(store, {{-2, 18, 0}, {2, 18, 0}, {0, 22, 0}}, {{{0, 1, 2}}});
    EXPECT_FALSE(AnyTriangleOutside(store, cam, view));
    cam.bear = 180;  // looking away
    EXPECT_TRUE(AnyTriangleOutside(store, cam, view));
}

TEST_F(ViewFixture, RedrawSkipsAnUnchangedCameraAndStoresItNormalised)
{
    makeStore(store, {{-2, 18, 0}, {2, 18, 0}, {0, 22, 0}}, {{{0, 1, 2}}});
    ViewSettings s;
    s.camera = cam;
    s.camera.bear = 370;
    s.camera.pitch = -95;
    Palette pal;
    BuildPalette(s, pal);
    PerspectiveState ps;
    ps.clientWidth = 20;
    ps.clientHeight = 10;
    int copies = 0;
    ps.copyToWindow = [&](const Surface&) { ++copies; };
    ASSERT_TRUE(RedrawPerspective(ps, store, s, view, pal));
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(s.camera.bear, 10);
    EXPECT_EQ(s.camera.pitch, -90);
    EXPECT_EQ(view.lastDrawn.bear, 10);
    // The first call stored the normalised bearing 10 both in the settings and as last drawn, so
    // the two are equal now and nothing is copied.
    RedrawPerspective(ps, store, s, view, pal);
    EXPECT_EQ(copies, 1);  // nothing changed
    // Asks for one redraw with the camera as it was, and is cleared by it.
    ps.viewChanged = true;
    RedrawPerspective(ps, store, s, view, pal);
    EXPECT_EQ(copies, 2);
    EXPECT_FALSE(ps.viewChanged);
    s.camera.eyeX += 1;
    RedrawPerspective(ps, store, s, view, pal);
    EXPECT_EQ(copies, 3);
}

}  // namespace
