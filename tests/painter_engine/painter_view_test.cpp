// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "painter_fixture.h"

namespace {

// Checks how the view maps model units to bitmap pixels and keeps its centre through zooming,
// panning and turning. The tests load a small grid, write view fields directly and then call the
// function that derives the scale, window bounds, clip codes or draw list from them. Where angles
// are assigned directly, geometryDirty is raised before refreshGeometry. Zooms save the view they
// leave in zoomHistory, and popView takes it back.
TEST(PainterView, FitScaleKeepsUnitsSquareWithMargin)
{
    Mesh mesh = gridOf(2, 2, 10);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    PainterView& v = L.e.view;
    struct Row {
        int width, height;
        double w, h, mmX, mmY, scaleX, scaleY;
    } rows[] = {
        {204, 104, 99, 9, 1, 1, 2, 2},         // width limits
        {204, 104, 9, 99, 1, 1, 1, 1},         // height limits
        {204, 104, 99, 9, 0.25, 0.5, 2, 1},    // physical pixels: same length both ways
        {8, 104, 99, 9, 1, 1, 1, 1},           // too narrow to fit: the previous scale across
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << "x" << r.height << " " << r.w << "x" << r.h);
        setBitmapSize(v, r.width, r.height);
        // The expected scales agree with (204 - 4) / (99 + 1) = 2 across and (104 - 4) / (99 + 1)
        // = 1 down. The smaller fit rules both axes, so the first row gives 2 and not 10.
        v.w = r.w, v.h = r.h;
        v.mmPerPixelX = r.mmX, v.mmPerPixelY = r.mmY;
        // Zeroed so that a scale left by the row before cannot satisfy the expectations.
        v.scaleX = v.scaleY = 0;
        fitScale(v, L.e.model);
        EXPECT_DOUBLE_EQ(v.scaleX, r.scaleX);
        EXPECT_DOUBLE_EQ(v.scaleY, r.scaleY);
        EXPECT_DOUBLE_EQ(v.xmax - v.xmin, 2 * v.pixCx / v.scaleX);
        EXPECT_TRUE(v.repaintPending);
    }
}

TEST(PainterView, ClipCodesOnTheWindowBounds)
{
    Mesh mesh = gridOf(2, 2, 10);
    Loaded L(mesh, 204, 104);
    ASSERT_TRUE(L.ok);
    PainterView& v = L.e.view;
    v.w = 99, v.h = 9, v.cx = 1000, v.cy = 500;
    fitScale(v, L.e.model);
    // Half the bitmap is 102 x 52 pixels and the scale is 2, so the window reaches 1000 + 51 and
    // 500 - 26. The rows below are written for these bounds.
    ASSERT_EQ(v.xmax, 1051);
    ASSERT_EQ(v.ymin, 474);
    struct Row {
        double x, y;
        uint8_t code;
    } rows[] = {
        {1051, 500, 0}, {std::nextafter(1051.0, 2000.0), 500, PLAN_CLIP_RIGHT}, {949, 500, 0},
        {948.99, 500, PLAN_CLIP_LEFT}, {1000, 474, 0}, {1000, 473.9, PLAN_CLIP_BELOW}, {1000, 526.1, PLAN_CLIP_ABOVE},
        {2000, 0, PLAN_CLIP_RIGHT | PLAN_CLIP_BELOW}, {0, 1000, PLAN_CLIP_LEFT | PLAN_CLIP_ABOVE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        // A point exactly on a bound is inside, while the next double above 1051 is already to the
        // right. Past a corner the two codes are or-ed.
        EXPECT_EQ(clipCode(v, r.x, r.y), r.code);
    }
}

TEST(PainterView, NearPlanAnglesArePlan)
{
    Mesh mesh = gridOf(3, 3, 10, [](double x, double y) { return x + y; });
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    PainterView& v = L.e.view;
    // Angles this small count as 0. The heights vary as x + y, so a tilt that was applied would
    // show as non-zero depths.
    v.bearing = 0.005, v.tilt = 0.005;
    v.geometryDirty = true;
    refreshGeometry(v, L.e.model);
    EXPECT_FALSE(v.rotated);
    for (int32_t i = 3; i < L.e.model.nPoints; ++i) {
        EXPECT_EQ(L.e.model.pointDepth[size_t(i)], 0);
        EXPECT_EQ(L.e.model.viewPoints[size_t(i)].x, L.e.model.points[i].x);
    }
    EXPECT_EQ(L.e.model.drawCount, 8);

    // turned: drawn farthest first, ranks follow the list
    v.bearing = 30, v.tilt = 40;
    v.geometryDirty = true;
    refreshGeometry(v, L.e.model);
    EXPECT_TRUE(v.rotated);
    const PainterModel& m = L.e.model;
    for (int32_t i = 1; i < m.drawCount; ++i) EXPECT_GE(m.drawList[size_t(i - 1)].depth, m.drawList[size_t(i)].depth);
    // Ranks count from 1 and are indexed by triangle, not by place in the list.
    for (int32_t i = 0; i < m.drawCount; ++i) EXPECT_EQ(m.plotOrder[size_t(m.drawList[size_t(i)].triangle)], i + 1);
}

TEST(PainterView, RecentringKeepsTheModelPointAndSurvivesEdgeOn)
{
    Mesh mesh = gridOf(5, 5, 10);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    PainterView& v = L.e.view;
    v.cx = 30, v.cy = 10;  // a model point off the pivot (20, 20)
    v.bearing = 40, v.tilt = 30;
    v.geometryDirty = true;
    refreshGeometry(v, L.e.model);
    double xr, yr, d;
    // The expected centre is the same model point turned at the pivot's height, since a plan
    // position carries no height of its own.
    rotatePoint(v, 30, 10, v.pz, xr, yr, d);
    EXPECT_NEAR(v.cx, xr, 1e-9);
    EXPECT_NEAR(v.cy, yr, 1e-9);
    // and back to plan
    v.bearing = 0, v.tilt = 0;
    v.geometryDirty = true;
    refreshGeometry(v, L.e.model);
    EXPECT_NEAR(v.cx, 30, 1e-9);
    EXPECT_NEAR(v.cy, 10, 1e-9);

    // from an edge-on view the depth offset is unknown: the centre stays on the pivot's depth
    v.tilt = 90;
    v.geometryDirty = true;
    refreshGeometry(v, L.e.model);
    v.tilt = 20;
    v.geometryDirty = true;
    refreshGeometry(v, L.e.model);
    EXPECT_TRUE(std::isfinite(v.cy));
    // With the bearing at 0 the turn leaves x alone, so only cy falls back to the pivot.
    EXPECT_NEAR(v.cy, v.py, 1e-6);
    EXPECT_NEAR(v.cx, 30, 1e-6);
}

TEST(PainterView, ZoomOperationsAndHistory)
{
    Mesh mesh = gridOf(5, 5, 10);
    Loaded L(mesh, 200, 200);
    ASSERT_TRUE(L.ok);
    PainterView& v = L.e.view;
    PainterModel& m = L.e.model;
    const double w0 = v.w, cx0 = v.cx, s0 = v.scaleX;

    zoomWindow(v, m, 10, 10, 17, 30);  // 7 x 20: only the fit
    EXPECT_TRUE(v.zoomHistory.empty());
    EXPECT_EQ(v.w, w0);
    EXPECT_EQ(v.cx, cx0);

    zoomIn(v, m);
    EXPECT_EQ(v.w, w0 / 2);
    EXPECT_GT(v.scaleX, s0);
    zoomOut(v, m);
    EXPECT_EQ(v.w, w0);
    // Both zooms saved the view they left, although the second one returned to the starting width.
    EXPECT_EQ(v.zoomHistory.size(), 2u);

    zoomWindow(v, m, 100, 60, 140, 100);  // a 40 x 40 band right of and above the centre
    // The band's middle is pixel (120, 80) and the bitmap's is (100, 100), so the centre moves 20
    // pixels right, converted at the scale before the zoom.
    EXPECT_NEAR(v.cx, cx0 + 20 / s0, 1e-9);
    EXPECT_NEAR(v.w, 40 / s0, 1e-9);
    zoomWindow(v, m, 120, 100, 123, 103);  // a click: pan to it
    EXPECT_EQ(v.zoomHistory.size(), 4u);

    double xmax = v.xmax, cx = v.cx;
    panQuarter(v, m, PanKey::Left);
    // The centre moves halfway to the right edge, a quarter of the window, and nothing is saved.
    EXPECT_EQ(v.cx, (cx + xmax) / 2);
    EXPECT_EQ(v.zoomHistory.size(), 4u);

    popView(v, m);
    popView(v, m);
    popView(v, m);
    // Three pops undo the click, the band and zoomOut, leaving the view that zoomIn made; the
    // fourth undoes zoomIn.
    EXPECT_NEAR(v.w, w0 / 2, 1e-12);
    popView(v, m);
    EXPECT_EQ(v.w, w0);
    EXPECT_EQ(v.cx, cx0);
    popView(v, m);  // empty: nothing
    EXPECT_EQ(v.w, w0);

    wheelZoom(v, m, -120);
    EXPECT_EQ(v.w, 2 * w0);
    zoomExtents(v, m, false);
    EXPECT_EQ(v.w, v.fullW);
    EXPECT_EQ(v.zoomHistory.size(), 1u);
}

TEST(PainterView, PreviousViewAcrossAnAngleChangeRestoresTheCentre)
{
    Mesh mesh = gridOf(5, 5, 10);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    PainterView& v = L.e.view;
    v.cx = 12, v.cy = 31;
    pushView(v);
    v.bearing = 60, v.tilt = 20;
    v.geometryDirty = true;
    refreshGeometry(v, L.e.model);
    // No refreshGeometry follows, so popView itself has to bring back the plan angles and the
    // centre.
    popView(v, L.e.model);
    EXPECT_FALSE(v.rotated);
    EXPECT_NEAR(v.cx, 12, 1e-9);
    EXPECT_NEAR(v.cy, 31, 1e-9);
}

TEST(PainterView, RedrawHooks)
{
    Mesh mesh = gridOf(2, 2, 10);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    int requests = 0, invalidations = 0;
    L.e.view.onRequestRedraw = [&] { ++requests; };
    L.e.view.onInvalidate = [&] { ++invalidations; };
    // Cleared first, because a flag left over from loading would hide a requestRedraw that fails
    // to set it.
    L.e.view.repaintPending = false;
    requestRedraw(L.e.view);
    EXPECT_TRUE(L.e.view.repaintPending);
    EXPECT_EQ(requests, 1);
    refreshGeometry(L.e.view, L.e.model);
    EXPECT_EQ(invalidations, 1);
    EXPECT_FALSE(L.e.view.busy);
}

}  // namespace
