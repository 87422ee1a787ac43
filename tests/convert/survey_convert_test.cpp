// SPDX-License-Identifier: GPL-3.0-or-later
// Surveyed points: the text forms read, and the constrained triangulation with breaklines.
#include "convert/point_file.h"
#include "convert/triangulate.h"
#include "tests/convert/convert_test_util.h"

#include <random>
#include <set>

namespace {

// An empty column list leaves the order empty, and the reader then has to find the order from the
// text. After a refusal the points are dropped, so a caller checking the count never compares
// half-read data.
SurveyPoints parse(const std::string& text, const std::string& columns, std::string& error)
{
    std::vector<PointColumn> order;
    if (!columns.empty()) {
        EXPECT_TRUE(parseColumnList(columns, order, error)) << error;
    }
    SurveyPoints s;
    if (!parsePointText("p.csv", reinterpret_cast<const uint8_t*>(text.data()), text.size(), order, s, error))
        s.points.clear();
    return s;
}

TEST(PointFile, DelimitersHeadersAndColumnOrdersAreFound)
{
    // The record holds east, north and level whatever the order in the text. With the header
    // North, East, Level the row 2 1 3 gives {1, 2, 3}; with id,n,e,z the row P1,20,10,3 gives
    // {10, 20, 3}. In the semicolon case 1000,5 is one number, 1000.5. When a header names a
    // column twice, its row is skipped and the plain order east, north, level applies.
    struct Case {
        const char* what;
        std::string text, columns;
        PointRecord first;
        size_t count;
        const char* firstCode;
    } cases[] = {
        {"comma, header, code", "E,N,Z,Code\n100.5,200,3.25,TREE\n101,201,4,\n102,199,5,GR\n", "", {100.5, 200, 3.25}, 3,
         "TREE"},
        {"semicolon, decimal comma", "1000,5;2000,25;10,5\n1001;2001;11\n1002;1999;12\n", "", {1000.5, 2000.25, 10.5}, 3,
         ""},
        {"blanks, no header, CR LF", "  1 2 3\r\n4   5 6\r\n7 8 9.5\r\n", "", {1, 2, 3}, 3, ""},
        {"tabs, header in another order", "North\tEast\tLevel\n2\t1\t3\n5\t4\t6\n8\t7\t9\n", "", {1, 2, 3}, 3, ""},
        {"--columns with an id", "P1,20,10,3\nP2,50,40,6\nP3,80,70,9\n", "id,n,e,z", {10, 20, 3}, 3, ""},
        {"comments and blank lines", "# survey\n\n1,2,3\n# more\n4,5,6\n\n7,8,9\n", "", {1, 2, 3}, 3, ""},
        {"a header naming a column twice is not followed", "e,e,n\n1,2,3\n4,5,6\n7,8,9\n", "", {1, 2, 3}, 3, ""},
        {"quoted fields", "\"x\",\"y\",\"z\"\n\"1\",\"2\",\"3\"\n4,5,6\n7,8,9\n", "", {1, 2, 3}, 3, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        SurveyPoints s = parse(c.text, c.columns, error);
        // Stops the test on a wrong count, because the next lines read the first point and would
        // run past an empty list.
        ASSERT_EQ(s.points.size(), c.count) << c.what << ": " << error;
        EXPECT_DOUBLE_EQ(s.points[0].x, c.first.x) << c.what;
        EXPECT_DOUBLE_EQ(s.points[0].y, c.first.y) << c.what;
        EXPECT_DOUBLE_EQ(s.points[0].z, c.first.z) << c.what;
        // Text without a code column may leave the code list empty, which counts as an empty first
        // code.
        EXPECT_EQ(s.codes.empty() ? std::string() : s.codes[0], c.firstCode) << c.what;
    }
}

TEST(PointFile, RefusalsNameTheLineAndWhy)
{
    struct Case {
        std::string text, message;
    } cases[] = {
        {"1,2,3\n4,5,nan\n7,8,9\n", "p.csv: line 2: level \"nan\" is not a finite number"},
        {"1,2,3\n4,5,6\n7,x8,9\n", "p.csv: line 3: north \"x8\" is not a number"},
        {"1,2,3\n4,5\n7,8,9\n", "p.csv: line 2: 2 fields, no level (field 3)"},
        {"1,2,3\n1,2,4\n1,2,5\n", "p.csv: fewer than three distinct points (1)"},
        {"", "p.csv: fewer than three distinct points (0)"},
        {"e,n,z\n1,2,inf\n", "p.csv: line 2: level \"inf\" is not a finite number"},
    };
    for (const auto& c : cases) {
        std::string error;
        parse(c.text, "", error);
        EXPECT_EQ(error, c.message);
    }
    std::vector<PointColumn> order;
    std::string error;
    // An unknown letter and a column named twice are both refused, each in a list of the right
    // length.
    EXPECT_FALSE(parseColumnList("e,n,q", order, error));
    EXPECT_FALSE(parseColumnList("e,e,z", order, error));
}

// A jittered 21 x 21 lattice over 100 m with a plane and a ridge.
std::string latticePoints(int duplicates)
{
    // The fixed seed gives the same points on each run, so the counts and tolerances in the tests
    // below stay valid.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-1.5, 1.5);
    std::string s = "east,north,level\n";
    char t[120];
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            // The outermost rows and columns get no jitter across the rim, so the outline is
            // exactly a 100 m square. Inside, 1.5 m either way on a 5 m spacing leaves neighbours
            // at least 2 m apart, far beyond the merge distance used below.
            double x = 400000 + i * 5 + (i % 20 ? jitter(random) : 0), y = 5300000 + j * 5 + (j % 20 ? jitter(random) : 0);
            // The level rises 0.1 per metre east and 0.05 per metre away from north 5300050, so it
            // can be worked out at any place: 400010.5, 5300090.5 gives 20 + 1.05 + 2.025 =
            // 23.075.
            snprintf(t, sizeof t, "%.3f,%.3f,%.3f\n", x, y, 20 + (x - 400000) * 0.1 + std::fabs(y - 5300050) * 0.05);
            s += t;
        }
    // Each round adds two points less than a millimetre apart, so one round with a merge distance
    // of 0.01 merges one point.
    for (int d = 0; d < duplicates; ++d) s += "400050.0004,5300050.0004,30\n400050,5300050,30\n";
    return s;
}

struct Seg {
    double x0, y0, z0, x1, y1, z1;
};

// Works in metres: along is the distance from the start measured on the line, across the distance
// off it. For a line from 0,0 to 10,0 the point 4,0 gives along 4 and across 0 and is on it; 4,1
// gives across -1 and is not. The ends count as on the line. The two ends must differ in plan,
// since both values are divided by the length.
bool onSegment(const Seg& s, double x, double y)
{
    double dx = s.x1 - s.x0, dy = s.y1 - s.y0, l = std::hypot(dx, dy);
    double along = ((x - s.x0) * dx + (y - s.y0) * dy) / l, across = ((x - s.x0) * dy - (y - s.y0) * dx) / l;
    return std::fabs(across) < 1e-6 && along > -1e-6 && along < l + 1e-6;
}

TEST(SurveyConvert, BreaklinesAreFlaggedEdgesCrossingsSplitOtherEdgesDelaunay)
{
    TempDir dir;
    dir.write("pts.csv", latticePoints(1));
    const Seg lines[] = {{400012.3, 5300031.7, 31, 400087.1, 5300066.2, 35}, {400030.4, 5300080.9, 27, 400061.7, 5300010.2, 29}};
    std::string brk = "line,east,north,level\n";
    char t[160];
    for (int i = 0; i < 2; ++i) {
        // Two rows with the same name in the first column make one breakline.
        snprintf(t, sizeof t, "b%d,%.3f,%.3f,%.3f\nb%d,%.3f,%.3f,%.3f\n", i, lines[i].x0, lines[i].y0, lines[i].z0, i,
                 lines[i].x1, lines[i].y1, lines[i].z1);
        brk += t;
    }
    dir.write("brk.csv", brk);
    RunResult r = convert(dir, {"pts.csv", "srvy.ut1", "--breaklines", "brk.csv", "--merge", "0.01"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("merged 1 point"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 breakline crossing split"), std::string::npos) << r.err;
    TerrainModel m = readModel(dir.file("srvy.ut1"));
    EXPECT_EQ(topologyFault(m), "");
    // 441 lattice points, one of the four near-duplicates kept, four line ends and the crossing
    EXPECT_EQ(m.points.size(), 441u + 1 + 4 + 1);

    // Length of each breakline found again as flagged edges, to be held against its true length at
    // the end.
    double covered[2] = {0, 0};
    for (const auto& tri : m.triangles)
        for (int k = 0; k < 3; ++k) {
            // Edge k lies opposite corner k, so for k = 1 its ends are corners 2 and 0.
            const auto &a = m.points[size_t(tri.vertex[(k + 1) % 3])], &b = m.points[size_t(tri.vertex[(k + 2) % 3])];
            int on = -1;
            for (int i = 0; i < 2; ++i)
                if (onSegment(lines[i], a.x, a.y) && onSegment(lines[i], b.x, b.y)) on = i;
            // Checked both ways: an edge on a line must carry the flag, and an edge off both lines
            // must not.
            EXPECT_EQ((tri.edgeFlags[k] & EDGE_BREAKLINE) != 0, on >= 0);
            // The lines run inside the lattice, so each of their edges has a triangle on both
            // sides and is met twice; half the length each time adds up to the whole.
            if (on >= 0) covered[on] += std::hypot(a.x - b.x, a.y - b.y) / 2;  // each side once
            // Breakline edges are forced in and may break the circle rule, and a negative
            // neighbour marks an outer edge with no point across it to test.
            if (on >= 0 || tri.neighbour[k] < 0) continue;
            // the empty-circle rule on every edge that is not a breakline
            const auto& T = m.triangles[size_t(tri.neighbour[k])];
            const auto& p = m.points[size_t(tri.vertex[k])];
            // neighbourEdge tells which edge of the neighbour this one is. As edges are numbered
            // by the corner opposite, it is also the index of the neighbour's corner across the
            // edge.
            const auto& q = m.points[size_t(T.vertex[tri.neighbourEdge[k]])];
            // Taking q as the origin keeps the numbers small; squares of northings in the millions
            // would swallow the digits that decide the sign.
            double ax = a.x - q.x, ay = a.y - q.y, bx = b.x - q.x, by = b.y - q.y, px = p.x - q.x, py = p.y - q.y;
            // With p, a, b counter-clockwise this is positive when q lies inside their circle, and
            // zero when it lies on it, as for the four corners of a square. The small limit leaves
            // room for rounding.
            double det = (px * px + py * py) * (ax * by - bx * ay) - (ax * ax + ay * ay) * (px * by - bx * py) +
                         (bx * bx + by * by) * (px * ay - ax * py);
            EXPECT_LE(det, 1e-3) << "edge not Delaunay";
        }
    // The full length comes out only if the flagged edges follow the line from end to end with no
    // gap.
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(covered[i], std::hypot(lines[i].x1 - lines[i].x0, lines[i].y1 - lines[i].y0), 1e-6);
    // the crossing is a point of both lines at the mean of their levels there
    int crossings = 0;
    for (const auto& p : m.points)
        if (onSegment(lines[0], p.x, p.y) && onSegment(lines[1], p.x, p.y)) {
            ++crossings;
            double z[2];
            for (int i = 0; i < 2; ++i) {
                // Share of the line passed at the crossing, by plan distance. It is about 0.443 on
                // the first line and 0.480 on the second, which gives levels of 32.77 and 27.96
                // and a mean of 30.37.
                double f = std::hypot(p.x - lines[i].x0, p.y - lines[i].y0) /
                           std::hypot(lines[i].x1 - lines[i].x0, lines[i].y1 - lines[i].y0);
                z[i] = lines[i].z0 + f * (lines[i].z1 - lines[i].z0);
            }
            EXPECT_NEAR(p.z, (z[0] + z[1]) / 2, 1e-6);
        }
    EXPECT_EQ(crossings, 1);
    // the painter's breakline file beside the pair holds the four pieces
    EXPECT_EQ(dir.read("srvy.ub1").size(), 4u * 12);
}

TEST(SurveyConvert, BoundaryCutsAndLongOuterTrianglesAreTrimmed)
{
    TempDir dir;
    dir.write("pts.csv", latticePoints(0));
    dir.write("edge.csv", "400010,5300010\n400090,5300010\n400090,5300090\n400050,5300050\n400010,5300090\n");
    RunResult r = convert(dir, {"pts.csv", "bndy.ut1", "--boundary", "edge.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    TerrainModel m = readModel(dir.file("bndy.ut1"));
    EXPECT_EQ(topologyFault(m), "");
    // The same corners as in edge.csv, in the same order; change both together.
    std::vector<PointRecord> ring = {{400010, 5300010, 0}, {400090, 5300010, 0}, {400090, 5300090, 0},
                                     {400050, 5300050, 0}, {400010, 5300090, 0}};
    double area = 0;
    for (const auto& t : m.triangles) {
        const auto &a = m.points[size_t(t.vertex[0])], &b = m.points[size_t(t.vertex[1])], &c = m.points[size_t(t.vertex[2])];
        // The centroid is tested because corners may lie on the outline itself, where inside or
        // outside hangs on rounding.
        EXPECT_TRUE(insidePolygon(ring, (a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3));
        area += planArea2(a, b, c) / 2;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(t.edgeFlags[k] & EDGE_BREAKLINE, 0);  // the outline is no breakline
    }
    // A square of 80 by 80 less a notch 80 wide and 40 deep: 6400 - 1600 = 4800. The centroids
    // show that nothing lies outside, the area that nothing inside is missing.
    EXPECT_NEAR(area, 80 * 80 - 80 * 40 / 2, 1e-6);

    // points along two sides only: without trimming the hull closes them with long triangles
    std::string s;
    for (int i = 0; i <= 20; ++i) s += std::to_string(400000 + i * 5) + ",5300000," + std::to_string(10 + i) + "\n";
    for (int j = 1; j <= 20; ++j) s += "400000," + std::to_string(5300000 + j * 5) + "," + std::to_string(10 + j) + "\n";
    // Three rows of points just above the south side give that side short triangles, so some of
    // the surface survives the trimming.
    for (int i = 1; i <= 20; ++i)
        for (int j = 1; j <= 3; ++j)
            s += std::to_string(400000 + i * 5 - 2) + "," + std::to_string(5300000 + j * 5 - 2) + ",12\n";
    dir.write("ell.csv", s);
    ASSERT_EQ(convert(dir, {"ell.csv", "full.ut1"}).status, 0);
    ASSERT_EQ(convert(dir, {"ell.csv", "trim.ut1", "--max-edge", "8"}).status, 0);
    TerrainModel full = readModel(dir.file("full.ut1")), trim = readModel(dir.file("trim.ut1"));
    EXPECT_LT(trim.triangles.size(), full.triangles.size());
    EXPECT_EQ(topologyFault(trim), "");
    // Only edges without a neighbour are held to the limit; nothing is asked of the inner ones.
    for (const auto& t : trim.triangles)
        for (int k = 0; k < 3; ++k)
            if (t.neighbour[k] < 0) {
                const auto &a = trim.points[size_t(t.vertex[(k + 1) % 3])], &b = trim.points[size_t(t.vertex[(k + 2) % 3])];
                EXPECT_LE(std::hypot(a.x - b.x, a.y - b.y), 8.0);
            }
}

TEST(SurveyConvert, BreaklinesFromAVectorLayerTakeTheirLevels)
{
    TempDir dir;
    dir.write("pts.csv", latticePoints(0));
    // The first line has a level at each of its three points, the second has plan coordinates
    // only.
    dir.write("lines.geojson",
              "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{},"
              "\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[400020.5,5300020.5,40],[400070.5,5300030.5,41],"
              "[400080.5,5300075.5,42]]}},{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":"
              "\"LineString\",\"coordinates\":[[400010.5,5300090.5],[400030.5,5300060.5]]}}]}\n");
    RunResult r = convert(dir, {"pts.csv", "vect.ut1", "--breaklines", "lines.geojson"});
    ASSERT_EQ(r.status, 0) << r.err;
    TerrainModel m = readModel(dir.file("vect.ut1"));
    int flagged = 0, at41 = 0;
    for (const auto& t : m.triangles)
        for (int k = 0; k < 3; ++k) flagged += (t.edgeFlags[k] & EDGE_BREAKLINE) != 0;
    // Compared exactly: a breakline point must come through with its own coordinates and level.
    for (const auto& p : m.points) at41 += p.x == 400070.5 && p.y == 5300030.5 && p.z == 41;
    // A lower bound only: the lines have three stretches, and every split or second side adds to
    // the count.
    EXPECT_GE(flagged, 3);
    EXPECT_EQ(at41, 1);
    // a line without levels takes the surface's level at its ends
    for (const auto& p : m.points)
        if (p.x == 400010.5 && p.y == 5300090.5) {
            // The lattice formula gives 23.075 here. The allowance is for reading the level off
            // flat triangles.
            EXPECT_NEAR(p.z, 20 + 10.5 * 0.1 + 40.5 * 0.05, 0.5);
        }
}

}  // namespace
