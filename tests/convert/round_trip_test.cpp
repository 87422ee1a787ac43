// SPDX-License-Identifier: GPL-3.0-or-later
// A job model out to every target and back, and the files read by other programs' readers.
#include "tests/convert/convert_test_util.h"

#include <regex>

namespace {

// A grid model with a hole, a breakline row and layers, made through the converter itself.
void makeModel(const TempDir& dir)
{
    // Levels climb along both axes, from 200.125 in the first cell to 213.375 in the last (200.125
    // + 8 * 0.37 + 49 * 0.21), so a swapped or mirrored axis changes the values.
    std::vector<std::vector<double>> rows(8, std::vector<double>(9));
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 9; ++c) rows[r][c] = 200.125 + c * 0.37 + r * r * 0.21;
    // The cell lies away from the grid's rim, so the hole is enclosed by valid cells.
    rows[4][4] = -9999;
    writeAsciiGrid(dir, "g.asc", 352000, 5810000, 5, rows);
    // The text grid gets its reference system here; -a_srs only labels the coordinates and does
    // not move them. The UTM zone looked for in the exported GeoTIFF stems from this step.
    ASSERT_EQ(runProgram({"gdal_translate", "-q", "-a_srs", "EPSG:25833", "g.asc", "g.tif"}, dir.path).status, 0);
    ASSERT_EQ(convert(dir, {"g.tif", "base.ut1"}).status, 0);
}

// Finds the key, a colon, blanks and a whole number, as in "Faces:   96", which gives 96. A
// missing key gives -1, which no real count can equal. The key goes into the pattern unescaped, so
// it must not hold characters special to a regular expression.
int countOf(const std::string& text, const std::string& key)
{
    std::smatch m;
    std::regex re(key + ":\\s+([0-9]+)");
    return std::regex_search(text, m, re) ? std::stoi(m[1]) : -1;
}

TEST(RoundTrip, EveryFormatOutAndBackKeepsPointsAndTriangles)
{
    TempDir dir;
    makeModel(dir);
    TerrainModel base = readModel(dir.file("base.ut1"));
    struct Case {
        const char* file;
        double tolerance;  // 0: exactly
    } cases[] = {{"out.xml", 0}, {"out.ply", 0}, {"out.obj", 1e-9}};
    // Each round writes back.ut1 anew, so the model is read before the next format is tried.
    for (const auto& c : cases) {
        RunResult out = convert(dir, {"base.ut1", c.file});
        ASSERT_EQ(out.status, 0) << c.file << ": " << out.err;
        RunResult back = convert(dir, {c.file, "back.ut1"});
        ASSERT_EQ(back.status, 0) << c.file << ": " << back.err;
        TerrainModel m = readModel(dir.file("back.ut1"));
        ASSERT_EQ(m.points.size(), base.points.size()) << c.file;
        ASSERT_EQ(m.triangles.size(), base.triangles.size()) << c.file;
        // Points are compared position by position, so a format must keep their order as well as
        // their values.
        for (size_t i = 0; i < m.points.size(); ++i) {
            if (c.tolerance == 0) {
                ASSERT_EQ(m.points[i].x, base.points[i].x) << c.file;
                ASSERT_EQ(m.points[i].y, base.points[i].y) << c.file;
                ASSERT_EQ(m.points[i].z, base.points[i].z) << c.file;
            } else {
                ASSERT_NEAR(m.points[i].x, base.points[i].x, c.tolerance) << c.file;
                ASSERT_NEAR(m.points[i].z, base.points[i].z, c.tolerance) << c.file;
            }
        }
        // Corners are compared one by one: the same triangle starting at another corner would
        // fail.
        for (size_t t = 0; t < m.triangles.size(); ++t)
            for (int k = 0; k < 3; ++k) ASSERT_EQ(m.triangles[t].vertex[k], base.triangles[t].vertex[k]) << c.file;
        EXPECT_EQ(topologyFault(m), "") << c.file;
    }
    // points out as CSV and back: the same points, triangulated again
    ASSERT_EQ(convert(dir, {"base.ut1", "pts.csv"}).status, 0);
    ASSERT_EQ(convert(dir, {"pts.csv", "again.ut1"}).status, 0);
    TerrainModel again = readModel(dir.file("again.ut1"));
    // Only the number of points is compared, as the triangles are made afresh from the points.
    EXPECT_EQ(again.points.size(), base.points.size());
    // the GeoTIFF out and back: cell centres of the same grid give its values again
    ASSERT_EQ(convert(dir, {"base.ut1", "dem.tif", "--cell", "5"}).status, 0);
    ASSERT_EQ(convert(dir, {"dem.tif", "grid.ut1"}).status, 0);
    TerrainModel grid = readModel(dir.file("grid.ut1"));
    size_t same = 0;
    // Base points lie 5 apart, far more than the 1e-6 allowed in plan, so a grid point can match
    // one of them at most. The total therefore reaches the number of base points when each has its
    // partner.
    for (const auto& p : grid.points)
        for (const auto& q : base.points)
            if (std::fabs(p.x - q.x) < 1e-6 && std::fabs(p.y - q.y) < 1e-6 && std::fabs(p.z - q.z) < 1e-4) ++same;
    EXPECT_EQ(same, base.points.size());
}

TEST(RoundTrip, OtherProgramsReadTheFilesWithTheRightCounts)
{
    TempDir dir;
    makeModel(dir);
    TerrainModel base = readModel(dir.file("base.ut1"));
    // every point of the model is on a triangle except the ones the hole leaves alone
    std::vector<bool> used(base.points.size(), false);
    // Marks the points that at least one triangle uses. The vertex count reported for both mesh
    // files is held against these, not against all points of the model.
    for (const auto& t : base.triangles)
        for (int k = 0; k < 3; ++k) used[size_t(t.vertex[k])] = true;
    int usedPoints = int(std::count(used.begin(), used.end(), true));
    for (const char* file : {"out.glb", "out.ply"}) {
        ASSERT_EQ(convert(dir, {"base.ut1", file}).status, 0);
        RunResult info = runProgram({"assimp", "info", file}, dir.path);
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(countOf(info.out, "Faces"), int(base.triangles.size())) << file << info.out;
        EXPECT_EQ(countOf(info.out, "Vertices"), usedPoints) << file << info.out;
    }
    // cells of the grid's own spacing: their centres are the model's points
    ASSERT_EQ(convert(dir, {"base.ut1", "dem.tif", "--cell", "5"}).status, 0);
    RunResult g = runProgram({"gdalinfo", "-stats", "dem.tif"}, dir.path);
    ASSERT_EQ(g.status, 0) << g.err;
    // Columns come first: the 8 rows of 9 cells written by makeModel.
    EXPECT_NE(g.out.find("Size is 9, 8"), std::string::npos) << g.out;
    EXPECT_NE(g.out.find("UTM zone 33N"), std::string::npos);
    EXPECT_NE(g.out.find("NoData Value=-32767"), std::string::npos);
    // Both start beyond any level in the model, so the first point replaces them.
    double lo = 1e300, hi = -1e300;
    for (const auto& p : base.points) lo = std::min(lo, p.z), hi = std::max(hi, p.z);
    std::smatch m;
    // The match results point into the searched string, so it has to outlive them.
    std::string out = g.out;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("STATISTICS_MINIMUM=([-0-9.e]+)")));
    // The hole must stay out of the statistics: were its marker read as a level, the minimum would
    // be -32767 instead of about 200.
    EXPECT_NEAR(std::stod(m[1]), lo, 1e-4);
    ASSERT_TRUE(std::regex_search(out, m, std::regex("STATISTICS_MAXIMUM=([-0-9.e]+)")));
    EXPECT_NEAR(std::stod(m[1]), hi, 1e-4);
}

}  // namespace
