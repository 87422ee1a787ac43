// SPDX-License-Identifier: GPL-3.0-or-later
// Triangles out of the model (valid but clockwise or of no plan area, or with point numbers out
// of range) take part in no class and no drainage, as in every measurement.
#include <utility>

#include "painter_engine/classes.h"
#include "painter_engine/drainage.h"
#include "painter_fixture.h"

namespace {

// Three cells on a plane rising east; triangle 2 turned clockwise (its topology kept
// consistent), triangle 4 of no area (two corners the same point).
Mesh withTrianglesOutOfTheModel()
{
    Mesh mesh = gridOf(4, 2, 10, [](double x, double y) { return 0.2 * x + 0.1 * y; });
    TriangleRecord& c = mesh.triangles[2];
    std::swap(c.vertex[1], c.vertex[2]);
    std::swap(c.neighbour[1], c.neighbour[2]);
    std::swap(c.neighbourEdge[1], c.neighbourEdge[2]);
    for (int k = 0; k < 3; ++k)
        if (c.neighbour[k] >= 0) mesh.triangles[size_t(c.neighbour[k])].neighbourEdge[c.neighbourEdge[k]] = int8_t(k);
    mesh.triangles[4].vertex[2] = mesh.triangles[4].vertex[1];
    return mesh;
}

void oneRangeForAll(RangeTable& t, RangeSet set, int colour)
{
    t.count[set] = 1;
    RangeRow& r = t.rows[0];
    r.from[set] = -1e9, r.to[set] = 1e9, r.colour[set] = colour, r.flag[set] = 1;
}

}  // namespace

TEST(OutOfModel, ClassesLeaveOutClockwiseAndZeroAreaTriangles)
{
    struct Row {
        const char* name;
        int mode;
        RangeSet set;
    } rows[] = {
        {"level", APPLY_LEVEL, RANGE_LEVEL},
        {"slope", APPLY_SLOPE, RANGE_SLOPE},
        {"aspect", APPLY_ASPECT, RANGE_ASPECT},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Loaded L(withTrianglesOutOfTheModel());
        ASSERT_TRUE(L.ok);
        ASSERT_EQ(L.e.model.degenerateCount, 2);
        RangeTable ranges;
        installDefaultRanges(ranges);
        ranges.applyMode = r.mode;
        oneRangeForAll(ranges, r.set, 77);
        EXPECT_EQ(applyClasses(ranges, L.e.model, L.e.tools, L.e.palette, nullptr, nullptr), 4);
        for (int32_t t = 0; t < 6; ++t) EXPECT_EQ(L.layerOf(t), t == 2 || t == 4 ? 0 : 77) << t;
    }
}

TEST(OutOfModel, DrainageTreatsThemAsInvalid)
{
    Mesh mesh = withTrianglesOutOfTheModel();
    mesh.triangles[2].edgeFlags[0] = 4 | 64;  // stale bits of a triangle out of the model stay
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    classifyDrainage(L.e.model);
    const TriangleRecord* tri = L.e.model.triangles;
    EXPECT_EQ(tri[2].edgeFlags[0], 4 | 64);
    // the edges the plane's neighbours share with triangles 2 and 4 border the model
    for (int32_t t : {1, 3, 5}) {
        SCOPED_TRACE(t);
        for (int k = 0; k < 3; ++k) {
            if (!hasNeighbour(tri[t], k, 6)) continue;
            int32_t n = tri[t].neighbour[k];
            uint8_t want = n == 2 || n == 4 ? EDGE_INVALID_SIDE : 0;
            EXPECT_EQ(tri[t].edgeFlags[k] & EDGE_DRAINAGE_BITS, want) << "edge " << k;
        }
    }
    long ridges, streams;
    countDrainageEdges(L.e.model, ridges, streams);
    EXPECT_EQ(ridges, 3);  // one border edge each of triangles 1, 3 and 5
    EXPECT_EQ(streams, 3);
}

TEST(OutOfModel, AFileOfFFBytesHasNoDrainageEdges)
{
    // every record flagged valid, every point number and neighbour -1, every edge 192
    Mesh mesh = gridOf(3, 3, 10);
    std::vector<uint8_t> bytes(sizeof(TriangleRecord) * 40, 0xff);
    TempDir dir;
    std::string triangles = writeMesh(dir, mesh);
    writeRecords(triangles, bytes);
    PainterModel m;
    setMessageEcho(false);
    ASSERT_TRUE(loadModelFiles(m, triangles.c_str()));
    ASSERT_TRUE(prepareModel(m));
    classifyDrainage(m);
    long ridges = -1, streams = -1;
    countDrainageEdges(m, ridges, streams);
    EXPECT_EQ(ridges, 0);
    EXPECT_EQ(streams, 0);
    releaseModel(m);
}
