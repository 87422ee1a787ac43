// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/model_store.h"
#include "model_test_util.h"
#include "tools/terrain_gen.h"

// Checks the route from a CSV height grid to the written terrain files. readHeightsCsv fills a
// TerrainRequest, the test adds spacing and origin, makeTerrain turns it into a grid, and the grid
// is written in two formats that are compared with literal text. The second test feeds malformed
// grids to the reader and expects a message with the path and the reason, and no heights left in
// the request.
TEST(TerrainGenerator, CsvGridFirstLineIsTheNorthernRow)
{
    TempDir dir;
    // The input mixes a CRLF ending, blanks around the 5 and an empty last line, none of which may
    // add a value or a row.
    writeBytes(dir.file("h.csv"), "1,2,3\r\n4, 5 ,6.5\n\n");
    TerrainRequest req;
    std::string error;
    ASSERT_TRUE(readHeightsCsv(dir.file("h.csv"), req, error)) << error;
    EXPECT_EQ(req.columns, 3);
    EXPECT_EQ(req.rows, 2);
    req.spacing = 10;
    req.originEast = 1000;
    req.originNorth = 2000;
    TerrainGrid grid;
    ASSERT_TRUE(makeTerrain(req, grid, error)) << error;
    ASSERT_TRUE(writeCmModel(grid, dir.file("csvm.cm1"), error)) << error;
    // Eastings run from 1000 to 1020 and northings from 2000 to 2010, so the centre is 1010, 2005
    // and points are offsets from it. The second CSV line, 4 5 6.5, comes out first, as the
    // southern row.
    EXPECT_EQ(readBytes(dir.file("csvm.cm1")),
              "     6     4           1010           2005\n"
              "     -10.00      -5.00       4.00\n"
              "       0.00      -5.00       5.00\n"
              "      10.00      -5.00       6.50\n"
              "     -10.00       5.00       1.00\n"
              "       0.00       5.00       2.00\n"
              "      10.00       5.00       3.00\n"
              "    1    2    5\n"
              "    1    5    4\n"
              "    2    3    6\n"
              "    2    6    5\n");
    ASSERT_TRUE(writeDtmModel(grid, dir.file("csvm.dtm"), error)) << error;
    std::string dtm = readBytes(dir.file("csvm.dtm"));
    EXPECT_EQ(dtm.substr(0, 23 + 51), "mktin terrain model\n 2\n"
                                      "   1               1000.00     2000.00        4.00\n");
    const std::string tail = "-100\n 3\n    1    2    5\n    1    5    4\n    2    3    6\n    2    6    5\n    0    0    0\n";
    // Without this check a short file would make the unsigned subtraction below wrap around.
    ASSERT_GT(dtm.size(), tail.size());
    EXPECT_EQ(dtm.substr(dtm.size() - tail.size()), tail);
}

TEST(TerrainGenerator, BadCsvGridsAreRefused)
{
    TempDir dir;
    struct Row {
        const char* name;
        const char* text;
        const char* error;  // after "PATH: "
    } rows[] = {
        {"ragged", "1,2,3\n4,5\n", "line 2: expected 3 values, found 2"},
        {"not a number", "1,2\n3,x\n", "line 2: not a number at value 2"},
        {"bad separator", "1;2\n", "line 1: expected ',' after value 1"},
        {"one row", "1,2,3\n", "a CSV grid needs at least 2 rows of 2 values"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        writeBytes(dir.file("bad.csv"), r.text);
        TerrainRequest req;
        std::string error;
        EXPECT_FALSE(readHeightsCsv(dir.file("bad.csv"), req, error));
        EXPECT_EQ(error, dir.file("bad.csv") + ": " + r.error);
        EXPECT_TRUE(req.csvHeights.empty());
    }
}
