// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>

#include "painter_engine/painter_palette.h"
#include "painter_engine/table_edits.h"
#include "tests/common/temp_dir.h"

namespace {

// Checks the editing of range tables and slice lists, the area and layer name texts, and the
// colours read from pen files. A range table holds several sets side by side in the same rows:
// applyMode picks the set that is loaded into the RANGE_EDIT columns, edits work there, and
// storing copies them back. A slice list keeps one slot past its last slice for a level being
// typed. The helpers build these tables and read back only the rows within their counts.
struct Row {
    double from, to;
    int colour, flag;
};

// Fills only the RANGE_EDIT columns, so the other sets in the same rows keep their values. Room is
// made first because the rows are then written by index.
void setWorking(RangeTable& t, std::initializer_list<Row> rows)
{
    int i = 0;
    ensureRangeRoom(t, int(rows.size()));
    for (const Row& r : rows) {
        RangeRow& x = t.rows[size_t(i++)];
        x.from[RANGE_EDIT] = r.from, x.to[RANGE_EDIT] = r.to, x.colour[RANGE_EDIT] = r.colour, x.flag[RANGE_EDIT] = r.flag;
    }
    t.count[RANGE_EDIT] = i;
}

std::vector<Row> working(const RangeTable& t)
{
    std::vector<Row> out;
    for (int i = 0; i < t.count[RANGE_EDIT]; ++i) {
        const RangeRow& x = t.rows[size_t(i)];
        out.push_back({x.from[RANGE_EDIT], x.to[RANGE_EDIT], x.colour[RANGE_EDIT], x.flag[RANGE_EDIT]});
    }
    return out;
}

void expectRows(const RangeTable& t, std::initializer_list<Row> expected)
{
    std::vector<Row> got = working(t);
    // The sizes must agree before got is indexed. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    ASSERT_EQ(got.size(), expected.size());
    size_t i = 0;
    for (const Row& e : expected) {
        EXPECT_NEAR(got[i].from, e.from, 1e-9) << "row " << i;
        EXPECT_NEAR(got[i].to, e.to, 1e-9) << "row " << i;
        EXPECT_EQ(got[i].colour, e.colour) << "row " << i;
        EXPECT_EQ(got[i].flag, e.flag) << "row " << i;
        ++i;
    }
}

TEST(RangeWorkingSet, LoadAndStoreFollowTheModeAndClampColours)
{
    RangeTable t;
    installDefaultRanges(t);
    t.applyMode = APPLY_LEVEL;
    t.rows[0].colour[RANGE_LEVEL] = 300;
    loadWorkingRanges(t);
    EXPECT_EQ(t.count[RANGE_EDIT], 5);
    // The 300 put into the level set is limited to 255 on its way into the working set.
    EXPECT_EQ(t.rows[0].colour[RANGE_EDIT], 255);
    EXPECT_EQ(t.rows[1].from[RANGE_EDIT], 10);
    EXPECT_EQ(t.focusRow, 0);
    t.rows[1].from[RANGE_EDIT] = 11;
    t.count[RANGE_EDIT] = 2;
    EXPECT_TRUE(storeWorkingRanges(t));
    EXPECT_EQ(t.count[RANGE_LEVEL], 2);
    EXPECT_EQ(t.rows[1].from[RANGE_LEVEL], 11);
    EXPECT_EQ(t.rows[1].from[RANGE_DEPTH], 1);  // the other sets keep theirs

    t.applyMode = APPLY_REFERENCE;
    // This mode has no set to store into, and loading it empties the working rows.
    EXPECT_FALSE(storeWorkingRanges(t));
    loadWorkingRanges(t);
    EXPECT_EQ(t.count[RANGE_EDIT], 0);
}

TEST(RangeLimits, IncrementsTakeAtMost99StepsAndTypedOnesAtMost200)
{
    // A range of 50 in steps of 1 takes 50 steps; steps of 0.5 would take 100, one over the limit.
    // A typed 0.5 is accepted below because typed increments may take up to 200.
    EXPECT_DOUBLE_EQ(limitIncrement(50), 1);
    EXPECT_DOUBLE_EQ(limitIncrement(0.05), 0.001);
    EXPECT_NEAR(limitIncrement(5), 0.1, 1e-12);
    struct Case {
        double typed, range, expected;
    } cases[] = {
        {0.01, 50, 0.5},   // 5000, 1000, 500 steps, then 100
        {0.001, 1, 0.01},  // below 0.01, and 100 steps are allowed
        {2, 50, 2},        // already fine
        {0.01, 3000, 50},  // 0.05 .. 10 too fine, 50 gives 60
        {-1, 1, 0.01},
    };
    for (const Case& c : cases) EXPECT_NEAR(normaliseIncrement(c.typed, c.range), c.expected, 1e-9) << c.typed;
}

TEST(RangeGenerate, LevelsIntoAnEmptyTable)
{
    RangeTable t;
    t.applyMode = APPLY_LEVEL;
    t.levelMinimum = 12.3, t.levelMaximum = 15.1, t.levelIncrement = 1;
    EXPECT_EQ(generateRanges(t), 4);
    // The minimum 12.3 is lowered to the whole step 12, and rows are added until 15.1 is covered,
    // so the last one ends at 16. Colours count up from 1.
    expectRows(t, {{12, 13, 1, 1}, {13, 14, 2, 1}, {14, 15, 3, 1}, {15, 16, 4, 1}});
}

TEST(RangeGenerate, SplitsARowAndKeepsExistingStarts)
{
    RangeTable t;
    t.applyMode = APPLY_LEVEL;
    t.levelMinimum = 0, t.levelMaximum = 10, t.levelIncrement = 5;
    setWorking(t, {{0, 10, 7, 1}});
    generateRanges(t);
    // The old row keeps its start and colour 7 but is cut at 5. The new rows take the following
    // colours, and the maximum 10 starts a row of its own.
    expectRows(t, {{0, 5, 7, 1}, {5, 10, 8, 1}, {10, 15, 9, 1}});
}

TEST(RangeGenerate, AspectGivesTwentyFourSectors)
{
    RangeTable t;
    t.applyMode = APPLY_ASPECT;
    t.aspectIncrement = 15;
    generateRanges(t);
    ASSERT_EQ(t.count[RANGE_EDIT], 24);
    // 360 / 15 = 24 sectors; the last one ends at 360 and no further row starts there.
    EXPECT_EQ(t.rows[23].from[RANGE_EDIT], 345);
    EXPECT_EQ(t.rows[23].to[RANGE_EDIT], 360);
}

TEST(RangeGenerate, StopsWhereTheStepIsLostOrTooManyRows)
{
    RangeTable t;
    t.applyMode = APPLY_LEVEL;
    // Neighbouring doubles near 1e16 are 2 apart, so adding 0.01 gives the same number and the
    // level would not advance.
    t.levelMinimum = 1e16, t.levelMaximum = 1e16 + 4, t.levelIncrement = 0.01;
    std::string message;
    generateRanges(t, &message);  // used to run for ever
    EXPECT_NE(message.find("too small"), std::string::npos);

    RangeTable a;
    a.applyMode = APPLY_ASPECT;
    // Steps of 0.01 would need 36000 sectors, far beyond the row limit.
    a.aspectIncrement = 0.01;
    EXPECT_LE(generateRanges(a, &message), MAX_GENERATED_RANGES);
    EXPECT_NE(message.find("stopped after 1000 rows"), std::string::npos);

    RangeTable z;
    z.applyMode = APPLY_SLOPE;
    z.slopeIncrement = 0;
    EXPECT_EQ(generateRanges(z, &message), 0);
    // The text of the previous call is still in message, so this also shows that generateRanges
    // clears it.
    EXPECT_TRUE(message.empty());
}

TEST(RangeGenerate, DepthRunsSymmetricallyAboutZero)
{
    RangeTable t;
    t.applyMode = APPLY_DEPTH;
    t.levelMinimum = 0, t.levelMaximum = 4, t.levelIncrement = 1;  // n = 8, t = 4
    generateRanges(t);
    std::vector<Row> rows = working(t);
    ASSERT_FALSE(rows.empty());
    // The span of 4 is laid out on both sides of zero. The first row starts one step below -4 and
    // the last starts at 4, so with a width of 1 it ends at 5, the mirror of -5.
    EXPECT_EQ(rows.front().from, -5);
    EXPECT_EQ(rows.back().from, 4);
}

TEST(RangeRows, InsertDeleteSortCheckAndUndo)
{
    RangeTable t;
    setWorking(t, {{0, 1, 7, 1}});
    t.focusRow = 1;  // the row past the end
    insertRangeRow(t);
    // The new row continues the one above: it starts at that row's end, has the same width and
    // takes the next colour.
    expectRows(t, {{0, 1, 7, 1}, {1, 2, 8, 1}});

    setWorking(t, {{2, 3, 1, 1}, {0, 1, 2, 1}, {1, 2, 3, 0}});
    t.rows[0].from[RANGE_LEVEL] = 42;
    ASSERT_TRUE(sortRanges(t));
    expectRows(t, {{0, 1, 2, 1}, {1, 2, 3, 0}, {2, 3, 1, 1}});
    EXPECT_EQ(t.rows[0].from[RANGE_LEVEL], 42);  // other sets stay in their rows
    EXPECT_EQ(undoRangeEdit(t), 1);
    expectRows(t, {{2, 3, 1, 1}, {0, 1, 2, 1}, {1, 2, 3, 0}});

    t.focusRow = 1;
    ASSERT_TRUE(deleteRangeRow(t));
    // The focus is an index from 0, so the row starting at 0 goes and the rows below move up.
    expectRows(t, {{2, 3, 1, 1}, {1, 2, 3, 0}});
    undoRangeEdit(t);
    expectRows(t, {{2, 3, 1, 1}, {0, 1, 2, 1}, {1, 2, 3, 0}});

    setWorking(t, {{0, 1, 1, 1}, {1, 2, 2, 1}, {2.5, 3, 3, 1}});
    std::vector<std::string> gaps = checkRanges(t);
    ASSERT_EQ(gaps.size(), 1u);
    // The line number is the index, from 0, of the row before the gap: row 1 ends at 2 and row 2
    // starts at 2.5. Rows 0 and 1 meet at 1 and give no message.
    EXPECT_EQ(gaps[0], "at Line 1 \nfrom 2.500 not the same as \nto 2.000");
}

TEST(RangeRows, FocusStepsKeepTheFirstRowWhileVisible)
{
    RangeTable t;
    setWorking(t, {{0, 1, 1, 1}, {1, 2, 1, 1}, {2, 3, 1, 1}});
    t.focusRow = 0, t.firstRow = 0;
    stepRangeFocus(t, 10);
    // The focus stops at the row count, not at the last row, so that a new row can be added there.
    EXPECT_EQ(t.focusRow, 3);  // the row past the end
    EXPECT_EQ(t.firstRow, 0);
    stepRangeFocus(t, -10);
    EXPECT_EQ(t.focusRow, 0);
}

// Builds a region whose typed level sits in the slot just past the last slice, outside sliceCount.
// The capacity of two more than the levels covers that slot and one spare.
LayerRegion regionWith(std::initializer_list<double> levels, double slot)
{
    LayerRegion g;
    g.lowestLevel = 90, g.highestLevel = 110;
    ensureSliceCapacity(g, int(levels.size()) + 2);
    int i = 0;
    for (double l : levels) g.slices[size_t(i++)] = Slice{l};
    g.sliceCount = i;
    g.slices[size_t(i)] = Slice{slot};
    return g;
}

std::vector<double> levelsOf(const LayerRegion& g)
{
    std::vector<double> out;
    for (int i = 0; i < g.sliceCount; ++i) out.push_back(g.slices[size_t(i)].level);
    return out;
}

TEST(SliceEdits, InsertTakesTheTypedLevelInTheMiddleAndAtTheEnd)
{
    LayerRegion g = regionWith({100, 102, 104}, 101.5);
    g.selectedSlice = 0;
    insertSlice(g, true);
    // The new slice goes in after the selected one and takes its level from the slot, not from a
    // neighbour.
    EXPECT_EQ(levelsOf(g), (std::vector<double>{100, 101.5, 102, 104}));

    LayerRegion untyped = regionWith({100, 102, 104}, 0);
    untyped.selectedSlice = 0;
    insertSlice(untyped, false);
    // With nothing typed the new slice repeats the level that stood at its place.
    EXPECT_EQ(levelsOf(untyped), (std::vector<double>{100, 102, 102, 104}));

    LayerRegion end = regionWith({100, 102}, 101.5);
    end.selectedSlice = 1;
    insertSlice(end, true);
    // Inserting does not sort, so 101.5 stays behind 102 until sortSlices is called.
    EXPECT_EQ(levelsOf(end), (std::vector<double>{100, 102, 101.5}));
    sortSlices(end);
    EXPECT_EQ(levelsOf(end), (std::vector<double>{100, 101.5, 102}));
}

TEST(SliceEdits, SortDropsDuplicatesAndAnEmptyTableTakesTheSlot)
{
    LayerRegion g = regionWith({104, 100, 102, 100}, 0);
    sortSlices(g);
    EXPECT_EQ(levelsOf(g), (std::vector<double>{100, 102, 104}));

    LayerRegion empty = regionWith({}, 95);
    sortSlices(empty);
    // With no slices to sort, the level in the slot becomes the only slice.
    EXPECT_EQ(levelsOf(empty), (std::vector<double>{95}));
}

TEST(SliceEdits, DeleteRemovesTheSelectedOrTheLastSlice)
{
    LayerRegion g = regionWith({100, 102, 104}, 0);
    g.selectedSlice = 1;
    deleteSlice(g);
    EXPECT_EQ(levelsOf(g), (std::vector<double>{100, 104}));
    // The selection equals sliceCount here, and the delete falls back to the last slice, 104.
    g.selectedSlice = 2;  // the blank row after the last slice
    deleteSlice(g);
    EXPECT_EQ(levelsOf(g), (std::vector<double>{100}));
    clearSlices(g);
    EXPECT_EQ(g.sliceCount, 0);
    EXPECT_TRUE(levelTyped(0, 95));
    // A difference of 0.00001 is taken as the same level, not as a typed one.
    EXPECT_FALSE(levelTyped(102, 102.00001));
}

TEST(AreaTexts, ThresholdsAndLargeModels)
{
    struct Case {
        double area;
        const char* text;
    } cases[] = {
        {12.3456, "12.35"}, {99, "99.00"}, {512.34, "512.3"}, {1000, "1000.0"},
        {1234.56, "1235"},  {3.6e9, "3600000000"}, {2.5e9 + 0.4, "2500000000"},
    };
    // Two decimals are still used at 99, one from 512.34 to 1000, and none at 1234.56. The
    // billions exceed a signed 32-bit integer, so a conversion through one would spoil them.
    for (const Case& c : cases) EXPECT_EQ(areaText(c.area), c.text) << c.area;
    EXPECT_EQ(areaTotalText(3, 3.6e9), " (3) Area= 3600000000");
    EXPECT_EQ(areaTotalText(0, 50.5), "(0) Area= 50.50");
}

TEST(LayerNameCut, At255BytesNeverInsideACharacter)
{
    EXPECT_EQ(cutLayerName(std::string(300, 'a')), std::string(255, 'a'));
    std::string wide = std::string(254, 'a') + "\xC3\xA9" + "b";  // é straddles byte 255
    // The two-byte character fills bytes 255 and 256. Cutting at 255 would leave half of it, so
    // the whole character goes.
    EXPECT_EQ(cutLayerName(wide), std::string(254, 'a'));
    EXPECT_EQ(cutLayerName("Wet & <dry>"), "Wet & <dry>");
}

TEST(PenColours, LinesGiveLayers32OnAndSurviveRebuilds)
{
    TempDir dir;
    std::string name = dir.file("plot1.pen");
    {
        std::ofstream f(name);
        f << "1,2,3,0.5,255,0,0\n"    // pure red
          << "no comma here\n"
          << "2,2,3,0.5,0,255\n"      // five values: ignored
          << "3,2,3,0.5,0,255,0, 9\n"
          << "4,2,3,0.5,10,20,300\n";  // clamped
    }
    LayerPalette p;
    ASSERT_TRUE(readPenColours(name, p.penColours));
    // The lines without commas and with too few values are skipped, while the one with an extra
    // value counts.
    ASSERT_EQ(p.penColours.size(), 3u);
    p.scheme = ColourScheme{};
    p.scheme.grey = p.scheme.file = true;
    selectColourScheme(p);
    EXPECT_EQ(p.layerColours[32], rgb(255, 0, 0));
    // Pens fill the layers in file order, not by their own number: the line starting with 3 is the
    // second pen and gets layer 33.
    EXPECT_EQ(p.layerColours[33], rgb(0, 255, 0));
    EXPECT_EQ(p.layerColours[34], rgb(10, 20, 255));
    EXPECT_EQ(p.layerColours[35], rgb(0, 0, 255));  // the fixed entry beyond the pens
    // Four bytes come before the entries and each entry takes four, so index 132 is the first byte
    // of layer 32, its red.
    EXPECT_EQ(p.logicalPalette[4 + 4 * 32], 255);
    selectColourScheme(p);  // a rebuild keeps them
    EXPECT_EQ(p.layerColours[33], rgb(0, 255, 0));
    p.scheme.file = false;
    selectColourScheme(p);
    EXPECT_EQ(p.layerColours[32], rgb(0, 192, 192));

    {
        // The inner block closes the file, which writes out its buffer before readPenColours opens
        // it.
        std::ofstream f(name);
        for (int i = 0; i < 300; ++i) f << i << ",1,1,0.5," << (i % 256) << ",1,1\n";
    }
    ASSERT_TRUE(readPenColours(name, p.penColours));
    // 223 pens starting at layer 32 end at layer 254.
    EXPECT_EQ(p.penColours.size(), 223u);
    // Lines past the limit overwrite the last pen instead of being dropped, so it holds red 299 -
    // 256 = 43 from the final line, not 222.
    EXPECT_EQ(p.penColours.back(), rgb(299 % 256, 1, 1));
    EXPECT_FALSE(readPenColours(dir.file("missing.pen"), p.penColours));
    // A failed read also empties the list, so the pens of the earlier file do not linger.
    EXPECT_TRUE(p.penColours.empty());
}

}  // namespace
