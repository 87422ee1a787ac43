// SPDX-License-Identifier: GPL-3.0-or-later
// Elevation grids made with GDAL's own tools become exact and simplified models.
#include "tests/convert/convert_test_util.h"

#include <set>
#include <sstream>

namespace {

// Converts small generated rasters and compares the written models with values worked out
// independently from the same rows. Rows go through writeAsciiGrid, then gdal_translate adds a
// coordinate system, the converter makes the model, and readModel loads it back for comparison
// with centres(). This constant marks missing cells and must equal the default no-data value of
// writeAsciiGrid, or holes would be written as real levels. The tests cover the exact model and
// its holes, the change from degrees to metres, levels in feet, and the error bound of simplified
// models.
constexpr double NO = -9999;

// 7 x 6 cells of 10 m, a no-data cell on the edge and a hole of two cells inside.
std::vector<std::vector<double>> holeyRows()
{
    std::vector<std::vector<double>> rows;
    for (int r = 0; r < 6; ++r) {
        std::vector<double> row;
        // The remainder term roughens the sloping plane, so cells differ in which diagonal is
        // shorter. Row 1, column 2 gives 100 + 3 + 0.75 + 0.4 = 104.15.
        for (int c = 0; c < 7; ++c) row.push_back(100 + c * 1.5 + r * 0.75 + ((c * 7 + r * 3) % 5) * 0.2);
        rows.push_back(row);
    }
    // This is the north-east corner; the next two cells adjoin in column 3 and form the inner
    // hole. That leaves 39 of 42 values.
    rows[0][6] = NO;
    rows[2][3] = NO;
    rows[3][3] = NO;
    return rows;
}

struct Cell {
    double x, y, z;
};

// Cell centres with values, north row first, as the test wrote them (three decimals) and the
// GeoTIFF holds them (single floats).
std::vector<Cell> centres(const std::vector<std::vector<double>>& rows, double x0, double y0, double cell)
{
    std::vector<Cell> out;
    int H = int(rows.size());
    // Rows count from the north but y0 is the south edge, so y is counted back from H: with six
    // rows of 10 m, row 0 lies at y0 + 55. The level is rounded to three decimals and then to a
    // float, the same losses the file route causes, so that it can be compared exactly.
    for (int r = 0; r < H; ++r)
        for (size_t c = 0; c < rows[size_t(r)].size(); ++c)
            if (rows[size_t(r)][c] != NO)
                out.push_back({x0 + (c + 0.5) * cell, y0 + (H - r - 0.5) * cell,
                               double(float(std::round(rows[size_t(r)][c] * 1000) / 1000))});
    return out;
}

// Checks the unsimplified model in full: points, triangle count, connections, choice of diagonal,
// holes, coordinate system, and loading by two other programs.
TEST(GridConvert, ExactModelHasEveryCellCentreTwoTrianglesPerFullCellAndItsHoles)
{
    TempDir dir;
    auto rows = holeyRows();
    writeAsciiGrid(dir, "g.asc", 600000, 5200000, 10, rows);
    ASSERT_EQ(runProgram({"gdal_translate", "-q", "-a_srs", "EPSG:25833", "g.asc", "g.tif"}, dir.path).status, 0);
    RunResult r = convert(dir, {"g.tif", "hill.ut1"});
    ASSERT_EQ(r.status, 0) << r.err;
    TerrainModel m = readModel(dir.file("hill.ut1"));
    auto want = centres(rows, 600000, 5200000, 10);
    ASSERT_EQ(m.points.size(), want.size());
    // Points are compared by index, so this also fixes their order: row by row from the north,
    // west to east, missing cells skipped.
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(m.points[i].x, want[i].x);
        EXPECT_DOUBLE_EQ(m.points[i].y, want[i].y);
        EXPECT_EQ(m.points[i].z, want[i].z);
    }
    // full cells: 6 x 5 minus those touching the three missing values
    int full = 0;
    // Of the 30 cells, the missing corner spoils one and the two inner gaps together spoil six,
    // which leaves 23 full cells and 46 triangles.
    for (int r2 = 0; r2 + 1 < 6; ++r2)
        for (int c = 0; c + 1 < 7; ++c)
            full += rows[r2][c] != NO && rows[r2][c + 1] != NO && rows[r2 + 1][c] != NO && rows[r2 + 1][c + 1] != NO;
    EXPECT_EQ(m.triangles.size(), size_t(full * 2));
    EXPECT_EQ(topologyFault(m), "");
    // no triangle spans a missing value: each lies in one cell of four valid corners, and
    // its diagonal is the shorter one in 3-D
    for (const auto& t : m.triangles) {
        // The bounding box of the triangle shows which grid cell it belongs to. A triangle
        // reaching across a gap would have a box larger than 10 m.
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        for (int k = 0; k < 3; ++k) {
            const auto& p = m.points[size_t(t.vertex[k])];
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        EXPECT_DOUBLE_EQ(maxX - minX, 10);
        EXPECT_DOUBLE_EQ(maxY - minY, 10);
        // The first index counts eastwards and the second northwards, so z[1][0] is the south-east
        // corner.
        double z[2][2];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                ASSERT_TRUE(modelLevelAt(m, minX + i * 10, minY + j * 10, z[i][j]));
        // Squared lengths are enough for the comparison: 200 is 10 squared twice, the plan part of
        // either diagonal, and the level difference supplies the rest.
        double swne = 200 + (z[1][1] - z[0][0]) * (z[1][1] - z[0][0]);
        double nwse = 200 + (z[1][0] - z[0][1]) * (z[1][0] - z[0][1]);
        double diag = 0;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                const auto &p = m.points[size_t(t.vertex[a])], &q = m.points[size_t(t.vertex[b])];
                diag = std::max(diag, std::hypot(p.x - q.x, p.y - q.y));
            }
        // The plan diagonal of a 10 m cell is about 14.14 m, while its sides are 10 m.
        ASSERT_GT(diag, 14);
        // the diagonal the triangle holds is the long side in plan; find which one it is
        bool holdsSwNe = false;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                const auto &p = m.points[size_t(t.vertex[a])], &q = m.points[size_t(t.vertex[b])];
                // Exact comparison works because the box limits are copies of these same
                // coordinates. The loops visit both orders of a pair, so testing one direction is
                // enough.
                if (p.x == minX && p.y == minY && q.x == maxX && q.y == maxY) holdsSwNe = true;
            }
        // When both diagonals are equally long, the south-west to north-east one is expected.
        EXPECT_EQ(holdsSwNe, swne <= nwse);
    }
    // the hole's centres stay outside the model
    double z;
    // Column 3 has its centre at 600000 + 3.5 x 10, and rows 2 and 3 have theirs 35 m and 25 m
    // above the south edge. The third point, column 1 of row 4, holds a value and shows that the
    // search does find levels.
    EXPECT_FALSE(modelLevelAt(m, 600035, 5200035, z));
    EXPECT_FALSE(modelLevelAt(m, 600035, 5200025, z));
    EXPECT_TRUE(modelLevelAt(m, 600015, 5200015, z));
    // the system beside the model, shown by --info
    EXPECT_NE(dir.read("hill.prj").find("UTM"), std::string::npos);
    RunResult info = convert(dir, {"--info", "hill.ut1"});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("EPSG:25833"), std::string::npos) << info.out;
    // the programs' own loaders take it
    for (const char* program : {"tramb", "scenorw"}) {
        // The triangle count is compared too, so a program that opens the file but reads a
        // different number of triangles fails.
        RunResult p = runProgram({std::string(TS_BINARY_DIR) + "/bin/" + program, "--info", "hill.ut1"}, dir.path);
        EXPECT_EQ(p.status, 0) << program << ": " << p.err;
        EXPECT_NE(p.out.find("triangles: " + std::to_string(full * 2)), std::string::npos) << p.out;
    }
}

// Takes GDAL's own transformation as the reference for the projected positions, so the converter
// is not measured against itself.
TEST(GridConvert, GeographicGridGoesToTheUtmZoneOfItsCentreAsGdalTransformsIt)
{
    TempDir dir;
    std::vector<std::vector<double>> rows(5, std::vector<double>(6, 0));
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) rows[r][c] = 400 + r * 3 + c;
    writeAsciiGrid(dir, "geo.asc", 13.0, 52.0, 0.001, rows);
    ASSERT_EQ(runProgram({"gdal_translate", "-q", "-a_srs", "EPSG:4326", "geo.asc", "geo.tif"}, dir.path).status, 0);
    RunResult r = convert(dir, {"geo.tif", "geog.ut1"});
    ASSERT_EQ(r.status, 0) << r.err;
    TerrainModel m = readModel(dir.file("geog.ut1"));
    // Six columns by five rows give 30 centres and 20 cells between them, hence 40 triangles.
    ASSERT_EQ(m.points.size(), 30u);
    EXPECT_EQ(m.triangles.size(), 40u);
    EXPECT_EQ(topologyFault(m), "");
    // 13 degrees east lies in zone 33
    RunResult info = convert(dir, {"--info", "geog.ut1"});
    EXPECT_NE(info.out.find("EPSG:32633"), std::string::npos) << info.out;
    // the four corner cell centres, north row first, as gdaltransform gives them
    std::string corners;
    // Cell centres lie half a cell inside the grid's edges: 13.0 + 0.5 x 0.001 in the west, 13.0 +
    // 5.5 x 0.001 in the east, 52.0 + 4.5 x 0.001 in the north and 52.0 + 0.5 x 0.001 in the
    // south.
    const double lon0 = 13.0005, lat0 = 52.0045, lon1 = 13.0055, lat1 = 52.0005;
    for (auto [lon, lat] : {std::pair{lon0, lat0}, {lon1, lat0}, {lon0, lat1}, {lon1, lat1}}) {
        char t[80];
        // Ten decimals of a degree are about a hundredth of a millimetre, far below the 1 mm
        // tolerance used later.
        snprintf(t, sizeof t, "%.10f %.10f\n", lon, lat);
        corners += t;
    }
    dir.write("corners.txt", corners);
    RunResult g = runProgram({"gdaltransform", "-s_srs", "EPSG:4326", "-t_srs", "EPSG:32633", "-output_xy"},
                             dir.path, "corners.txt");
    ASSERT_EQ(g.status, 0) << g.err;
    std::istringstream in(g.out);
    // With six points to a row, these are the ends of the first and last rows. Their order must
    // match the order in which the corners were written.
    size_t index[4] = {0, 5, 24, 29};
    for (size_t i : index) {
        double x, y;
        // -output_xy leaves out the height, so two reads take exactly one line of the answer.
        ASSERT_TRUE(in >> x >> y);
        EXPECT_NEAR(m.points[i].x, x, 1e-3);
        EXPECT_NEAR(m.points[i].y, y, 1e-3);
    }
    // another system when asked
    ASSERT_EQ(convert(dir, {"geo.tif", "othr.ut1", "--crs", "EPSG:25833"}).status, 0);
    EXPECT_NE(convert(dir, {"--info", "othr.ut1"}).out.find("EPSG:25833"), std::string::npos);
}

// Shows that the raster's unit is applied to the levels, and that an unknown unit stops the
// conversion with no file left.
TEST(GridConvert, LevelsInFeetBecomeMetres)
{
    TempDir dir;
    writeAsciiGrid(dir, "f.asc", 500000, 5000000, 1, {{10, 20}, {30, 40}});
    ASSERT_EQ(runProgram({"gdal_translate", "-q", "-a_srs", "EPSG:32632", "f.asc", "f.tif"}, dir.path).status, 0);
    // The virtual raster wraps f.tif to give its band a unit, which the ASCII grid does not state.
    // Its origin is the north-west corner, hence 5000002: two rows of 1 m above the south edge.
    dir.write("f.vrt", "<VRTDataset rasterXSize=\"2\" rasterYSize=\"2\"><SRS>EPSG:32632</SRS>"
                       "<GeoTransform>500000, 1, 0, 5000002, 0, -1</GeoTransform>"
                       "<VRTRasterBand dataType=\"Float32\" band=\"1\"><UnitType>ft</UnitType>"
                       "<SimpleSource><SourceFilename relativeToVRT=\"1\">f.tif</SourceFilename>"
                       "<SourceBand>1</SourceBand></SimpleSource></VRTRasterBand></VRTDataset>\n");
    ASSERT_EQ(convert(dir, {"f.vrt", "feet.ut1"}).status, 0);
    TerrainModel m = readModel(dir.file("feet.ut1"));
    ASSERT_EQ(m.points.size(), 4u);
    // Point 0 is the north-west cell, 10 ft or 3.048 m; point 3 is the south-east one, 40 ft or
    // 12.192 m.
    EXPECT_NEAR(m.points[0].z, 10 * 0.3048, 1e-9);
    EXPECT_NEAR(m.points[3].z, 40 * 0.3048, 1e-9);
    // a unit nobody knows is refused, not guessed
    std::string vrt = dir.read("f.vrt");
    // The angle brackets keep the replacement to the content of the unit tag; the 4 is the length
    // of the text replaced.
    vrt.replace(vrt.find(">ft<"), 4, ">furlong<");
    dir.write("u.vrt", vrt);
    RunResult r = convert(dir, {"u.vrt", "unit.ut1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown unit \"furlong\""), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir.file("unit.ut1")));
}

// Measures the simplified surface against the source levels at the cell centres, for a tight and a
// loose bound.
TEST(GridConvert, SimplifiedModelMeetsItsBoundAtEveryCellCentreAndKeepsHoles)
{
    TempDir dir;
    const int W = 60, H = 50;
    std::vector<std::vector<double>> rows(H, std::vector<double>(W));
    // Waves on a twisted slope give curvature that varies from place to place, so a simplified
    // model has both flat and bent areas to deal with.
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            rows[r][c] = 50 + 8 * std::sin(c * 0.15) * std::cos(r * 0.11) + 0.02 * c * r;
    // The hole covers rows 20 to 25 and columns 30 to 36, well inside the grid.
    for (int r = 20; r < 26; ++r)
        for (int c = 30; c < 37; ++c) rows[r][c] = NO;
    writeAsciiGrid(dir, "s.asc", 700000, 5600000, 2, rows);
    ASSERT_EQ(runProgram({"gdal_translate", "-q", "-a_srs", "EPSG:25832", "s.asc", "s.tif"}, dir.path).status, 0);
    ASSERT_EQ(convert(dir, {"s.tif", "exact.ut1"}).status, 0);
    // a looser bound needs fewer triangles; both far fewer than the exact model
    size_t previous = 0;
    // The tight bound has to come first: the second round expects fewer than half the triangles of
    // the first. `previous` is 0 in the first round, which skips that comparison.
    for (double bound : {0.05, 0.5}) {
        RunResult r = convert(dir, {"s.tif", "simp.ut1", "--max-error", std::to_string(bound)});
        ASSERT_EQ(r.status, 0) << r.err;
        TerrainModel m = readModel(dir.file("simp.ut1"));
        TerrainModel exact = readModel(dir.file("exact.ut1"));
        EXPECT_EQ(topologyFault(m), "");
        // Multiplying before dividing keeps the integer arithmetic from losing more than a
        // fraction of one triangle.
        EXPECT_LT(m.triangles.size(), exact.triangles.size() * 3 / 5);
        if (previous) {
            EXPECT_LT(m.triangles.size(), previous / 2);
        }
        previous = m.triangles.size();
        // the values read back from the written file, not the converter's own figures
        for (const auto& cell : centres(rows, 700000, 5600000, 2)) {
            double z;
            // A centre with a value that falls outside the model is a failure too. ASSERT ends the
            // test at the first bad centre instead of reporting up to thousands of them.
            ASSERT_TRUE(modelLevelAt(m, cell.x, cell.y, z)) << cell.x << " " << cell.y;
            // The extra 1e-6 leaves room for rounding in the interpolation, so a level lying right
            // at the bound still passes.
            ASSERT_LE(std::fabs(z - cell.z), bound + 1e-6) << cell.x << " " << cell.y;
        }
        double z;
        // This is the centre of row 23, column 33, inside the hole: x is 700067 and y is 5600000 +
        // 27 x 2 - 1 = 5600053. Simplification must not bridge the gap with long triangles.
        EXPECT_FALSE(modelLevelAt(m, 700000 + 33 * 2 + 1, 5600000 + (H - 23) * 2 - 1, z));
    }
}

}  // namespace
