// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "painter_engine/drainage.h"
#include "painter_engine/painter_tools.h"
#include "paint2_mesh.h"

namespace {

// Two triangles sharing the edge P(0,0)-Q(0,2) as edge 0 of both; apex a west, apex b east.
TestMesh roof(double za, double zb, double zp, double zq)
{
    TestMesh mesh;
    // The apexes sit at y = 1, level with the middle of the edge, so each is compared with the
    // edge's mean height: (zp + zq) / 2.
    int32_t a = addPoint(mesh, -1, 1, za), p = addPoint(mesh, 0, 0, zp), q = addPoint(mesh, 0, 2, zq),
            b = addPoint(mesh, 1, 1, zb);
    addTriangle(mesh, a, p, q);
    // Q comes before P here, which keeps both triangles counter-clockwise and makes the shared
    // edge opposite vertex 0 in each.
    addTriangle(mesh, b, q, p);
    joinEdges(mesh, 0, 0, 1, 0);
    return mesh;
}

}  // namespace

TEST(Drainage, RidgeValleyPlaneAndLevelApex)
{
    struct Case {
        const char* name;
        double za, zb, zp, zq;
        // Bit 64 marks a ridge and 128 a stream. The other bits must survive: 192 | 4 | 1 on a
        // plane becomes 4 | 1.
        uint8_t before, after;
    } cases[] = {
        {"ridge roof", 0, 0, 1, 1, 4, 4 | 64},
        {"V-shaped valley", 2, 2, 1, 1, 0, 128},
        {"plane slope", -1, 1, 0, 0, 0, 0},
        {"plane clears stale bits", -1, 1, 0, 0, 192 | 4 | 1, 4 | 1},
        {"apex level with the edge", 1, 0, 1, 1, 64, 0},
        {"sloping crest, both apexes below", 0, 0.5, 1, 3, 0, 64},
    };
    // The sloping crest is 2 high at y = 1, with the apexes at 0 and 0.5, so the ground falls away
    // on both sides and the edge is a ridge.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMesh mesh = roof(c.za, c.zb, c.zp, c.zq);
        mesh.triangles[0].edgeFlags[0] = mesh.triangles[1].edgeFlags[0] = c.before;
        PainterModel m;
        attachMesh(m, mesh);
        classifyDrainage(m);
        EXPECT_EQ(mesh.triangles[0].edgeFlags[0], c.after);
        EXPECT_EQ(mesh.triangles[1].edgeFlags[0], c.after);  // the same from both sides
    }
}

TEST(Drainage, BorderEdgesAndInvalidNeighbours)
{
    // These heights form the plane z = 1 + x, which would give 0 with two valid triangles. The 192
    // expected below therefore comes only from the neighbour being invalid.
    TestMesh mesh = roof(0, 2, 1, 1);
    mesh.triangles[0].edgeFlags[1] = 64 | 1;  // no neighbour: left alone
    mesh.triangles[1].flags = 0;               // invalid neighbour
    mesh.triangles[1].edgeFlags[0] = 3;
    PainterModel m;
    attachMesh(m, mesh);
    classifyDrainage(m);
    EXPECT_EQ(mesh.triangles[0].edgeFlags[0], 192);
    EXPECT_EQ(mesh.triangles[0].edgeFlags[1], 64 | 1);
    EXPECT_EQ(mesh.triangles[0].edgeFlags[2], 0);
    EXPECT_EQ(mesh.triangles[1].edgeFlags[0], 3);  // invalid triangles are not rewritten
    long ridges, streams;
    countDrainageEdges(m, ridges, streams);
    // Edge 0 holds 192 and counts once as a ridge and once as a stream; edge 1 holds 64 and adds
    // the second ridge.
    EXPECT_EQ(ridges, 2);
    EXPECT_EQ(streams, 1);

    // a neighbour index beyond the model counts as no neighbour
    TestMesh bad = roof(0, 0, 1, 1);
    // Only this side of the link is broken. Triangle 1 still finds triangle 0 and gets its ridge
    // bit, while triangle 0 keeps 0 rather than the 192 of an invalid neighbour.
    bad.triangles[0].neighbour[0] = 55;
    PainterModel mb;
    attachMesh(mb, bad);
    classifyDrainage(mb);
    EXPECT_EQ(bad.triangles[0].edgeFlags[0], 0);
    EXPECT_EQ(bad.triangles[1].edgeFlags[0], 64);
}

namespace {

struct Picture {
    TestMesh mesh;
    PainterEngine e;
    explicit Picture(TestMesh mesh_) : mesh(std::move(mesh_))
    {
        // The classifier writes its flags into the attached mesh, so the model is attached to the
        // member, after the move, and not to the constructor's argument.
        attachMesh(e.model, mesh);
        e.model.viewPoints = mesh.points;
        e.model.clipCodes.assign(mesh.points.size(), 0);
        e.model.plotOrder.assign(mesh.triangles.size(), 0);
        for (size_t t = 0; t < mesh.triangles.size(); ++t) e.model.plotOrder[t] = int32_t(t + 1);
        PainterView& v = e.view;
        v.scaleX = v.scaleY = 20;
        // World (0, 1) lands on pixel (50, 50) at 20 pixels a unit, so the shared edge is at
        // column 50, 40 pixels long.
        v.pixCx = v.pixCy = 50;
        v.cx = 0, v.cy = 1;
        v.xmin = -2.5, v.xmax = 2.5, v.ymin = -1.5, v.ymax = 3.5;
        resizeSurface(e.plan, 100, 100);
        fillSurface(e.plan, rgb(255, 255, 255));
    }
    // Columns run from xFrom up to but not including xTo. offCentreRow skips row 50, where the
    // shaft of a horizontal arrow lies, leaving only the head's strokes.
    int count(Colour c, int xFrom = 0, int xTo = 100, bool offCentreRow = false) const
    {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = xFrom; x < xTo; ++x)
                if (pixelAt(e.plan, x, y) == c && !(offCentreRow && y == 50)) ++n;
        return n;
    }
};

}  // namespace

TEST(Drainage, RidgeLinesFollowTheDisplaySwitches)
{
    Picture pic(roof(0, 0, 1, 1));
    // Without this the edges would carry no ridge bit, and the two zero counts below would prove
    // nothing.
    classifyDrainage(pic.e.model);
    for (int t = 0; t < 2; ++t) drawDrainageEdges(pic.e, pic.e.plan, t);
    EXPECT_EQ(pic.count(RIDGE_PEN.colour), 0);  // ridges not shown
    pic.e.view.options.streams = true;
    for (int t = 0; t < 2; ++t) drawDrainageEdges(pic.e, pic.e.plan, t);
    EXPECT_EQ(pic.count(STREAM_PEN.colour), 0);  // a ridge is never drawn as a stream
    // Ridges are switched on last because the surface is not wiped between passes.
    pic.e.view.options.ridges = true;
    for (int t = 0; t < 2; ++t) drawDrainageEdges(pic.e, pic.e.plan, t);
    EXPECT_GT(pic.count(RIDGE_PEN.colour), 40);  // the crest, 2 pixels wide and 40 long
}

TEST(Drainage, FlowArrowPointsDownhillAndNotOnLevelGround)
{
    Picture level(roof(1, 1, 1, 1));
    drawFlowArrow(level.e, level.e.plan, 1);
    EXPECT_EQ(level.count(FLOW_ARROW_PEN.colour), 0);

    Picture east(roof(1, -1, 0, 0));  // falling east
    drawFlowArrow(east.e, east.e.plan, 1);
    // Triangle 1 has its centroid at x = 1/3, which is 56.67 in pixels and rounds to column 57.
    int sx = int(std::floor(20.0 / 3 + 50 + 0.5)), all = east.count(FLOW_ARROW_PEN.colour);  // the centroid
    EXPECT_GT(all, 10);
    EXPECT_GT(east.count(FLOW_ARROW_PEN.colour, sx + 1, 100, true), 0);  // the head, downhill side
    EXPECT_EQ(east.count(FLOW_ARROW_PEN.colour, 0, sx, true), 0);        // only the shaft uphill
}
