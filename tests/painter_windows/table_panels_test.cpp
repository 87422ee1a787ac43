// SPDX-License-Identifier: GPL-3.0-or-later
// The editing panels driven offscreen through their controls: layer names, the depth pair,
// the 3-D axis, the area and volume tables and the colour scheme.
#include <array>
#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>

#include "lang/tramb_controls.h"
#include "painter/batch.h"
#include "platform/core/env.h"
#include "painter_engine/painter_plan.h"
#include "painter_engine/table_edits.h"
#include "panels_fixture.h"

namespace {

std::string fileBytes(const std::string& path)
{
    // Binary mode keeps line ends and zero bytes as they are, which the byte-for-byte comparisons
    // need. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies both halves of a model. The source name must end in a four-character extension, which is
// cut off ("hill.ut1" gives "hill"), while the target is given without one. copy_file throws when
// the target already exists, so each copy needs a fresh name or a removal first.
void copyModel(const std::string& from, const std::string& toBase)
{
    std::string base = from.substr(0, from.size() - 4);
    std::filesystem::copy_file(base + ".ut1", toBase + ".ut1");
    std::filesystem::copy_file(base + ".up1", toBase + ".up1");
}

// Scans every triangle and adds the comparison itself, which counts as 1 or 0.
int layerCount(const PainterModel& m, int layer)
{
    int n = 0;
    for (int32_t t = 0; t < m.nTriangles; ++t) n += m.triangles[t].layer == layer;
    return n;
}

// Names and textures go from the fields into the region table by paging, then out to a file and
// back. The markup characters must survive the file's own quoting, and 300 letters must come back
// as 255.
TEST_F(PainterWindows, LayerNamesKeepMarkupAndCutLongNamesThroughTheJobFile)
{
    show(PANEL_LAYER_NAMES);
    Panel* n = panel(PANEL_LAYER_NAMES);
    EXPECT_EQ(controlText(n, 841), "0");
    const std::string markup = "Wet & <dry> \"area\"";
    // The name fields start at 821 for the first row and the texture fields at 950, so with layer
    // 0 on top 824 and 953 both belong to layer 3.
    ASSERT_TRUE(typeIntoControl(n, 824, markup));         // row 3
    ASSERT_TRUE(typeIntoControl(n, 825, std::string(300, 'x')));
    ASSERT_TRUE(typeIntoControl(n, 953, "12"));
    ASSERT_TRUE(typeIntoControl(n, 952, ""));             // empty: the texture stays
    // The 7 is written straight into the table after the field was emptied, so it can only last if
    // reading the page skips the blank field.
    p.regions.layers[2].texture = 7;
    ASSERT_TRUE(clickControl(n, 861));                    // page down reads the page first
    EXPECT_EQ(controlText(n, 841), "10");
    EXPECT_EQ(p.regions.layers[3].name, markup);
    EXPECT_EQ(p.regions.layers[4].name, std::string(255, 'x'));
    EXPECT_EQ(p.regions.layers[3].texture, 12);
    EXPECT_EQ(p.regions.layers[2].texture, 7);

    std::string job = layerFileName(p.jobPath, p.jobName, p.runName);
    // The answer is queued before the click because the file dialog is asked for while the click
    // is being handled.
    scriptDialogAnswers({DialogAnswer{true, job}});
    ASSERT_TRUE(clickControl(n, 882));
    EXPECT_EQ(controlText(n, 831), "Saving <" + job + ">");
    // Both names are spoilt in memory so that the checks after loading can only pass with what the
    // file holds.
    p.regions.layers[3].name = p.regions.layers[4].name = "changed";
    scriptDialogAnswers({DialogAnswer{true, job}});
    ASSERT_TRUE(clickControl(n, 880));
    EXPECT_EQ(p.regions.layers[3].name, markup);
    EXPECT_EQ(p.regions.layers[4].name, std::string(255, 'x'));
}

TEST_F(PainterWindows, LayerNamesPagingStaysInRange)
{
    show(PANEL_LAYER_NAMES);
    Panel* n = panel(PANEL_LAYER_NAMES);
    // A page shows ten of the 256 layers, so the highest first layer is 256 - 10 = 246, which puts
    // layer 255 in the last row. Paging down from 240 would give 250 and is held at 246; the other
    // cases check that the first layer never leaves 0 to 246.
    struct Case {
        int first, command, expected;
    } cases[] = {{246, 869, 246}, {5, 863, 0}, {240, 861, 246}, {0, 870, 0}, {100, 1004, 0}, {3, 1005, 246}};
    for (const Case& c : cases) {
        p.firstNameLayer = c.first;
        // The first layer was set behind the panel's back. The fields must show that page before
        // the command runs, since paging reads them back into the table.
        refreshLayerPage(p);
        sendCommandToPanel(n, c.command);
        EXPECT_EQ(p.firstNameLayer, c.expected) << c.first << " " << c.command;
        EXPECT_EQ(controlText(n, 841), std::to_string(c.expected));
    }
}

// Replace moves the triangles of the current layer to the target layer, and a single undo must
// bring them back. New must then restore names, frozen flags and hidden flags together.
TEST_F(PainterWindows, LayerNamesReplaceIsOneUndoAndNewResetsEveryLayer)
{
    show(PANEL_LAYER_NAMES);
    Panel* n = panel(PANEL_LAYER_NAMES);
    PainterModel& m = p.engine.model;
    // Taking the layer of triangle 0 guarantees a layer in use, whatever the fixture's model
    // holds.
    int from = m.triangles[0].layer;
    int before = layerCount(m, from);
    ASSERT_GT(before, 0);
    // Button 945 takes the current layer as the target. The current layer is therefore 200 for
    // that click only and goes back to the source layer before Replace is clicked.
    p.engine.palette.currentLayer = 200;
    ASSERT_TRUE(clickControl(n, 945));  // the target
    p.engine.palette.currentLayer = from;
    // If one undo brings the stack back to this size, the whole replacement was a single entry,
    // however many triangles it moved.
    size_t undoBefore = p.engine.tools.undoStack.size();
    ASSERT_TRUE(clickControl(n, 943));
    EXPECT_EQ(layerCount(m, from), 0);
    EXPECT_EQ(layerCount(m, 200), before);
    undo(p.engine);
    EXPECT_EQ(layerCount(m, from), before);
    EXPECT_EQ(p.engine.tools.undoStack.size(), undoBefore);

    p.targetLayer = from;  // the same layer: nothing happens
    ASSERT_TRUE(clickControl(n, 943));
    EXPECT_EQ(p.engine.tools.undoStack.size(), undoBefore);

    // A name, a frozen layer and a hidden layer are set first, so that each part of the reset has
    // something to change.
    p.regions.layers[9].name = "pond";
    p.engine.palette.frozen[9] = p.engine.palette.hidden[10] = true;
    ASSERT_TRUE(clickControl(n, 884));
    // Default names carry the layer number padded to three digits, so layer 9 becomes "try009".
    EXPECT_EQ(p.regions.layers[9].name, "try009");
    EXPECT_EQ(p.regions.layers[255].name, "try255");
    EXPECT_FALSE(p.engine.palette.frozen[9]);
    EXPECT_FALSE(p.engine.palette.hidden[10]);
    EXPECT_EQ(controlText(n, 831), "New");
}

TEST_F(PainterWindows, DepthTableShowsItsControlBesideIt)
{
    // the table on the right of the main window: the control goes to its left
    WindowRect own = panelRect(panel(PANEL_DEPTH_TABLE));
    // Only the position is chosen here. The panel keeps its own width and height, so the room left
    // beside it is that of a table of real size.
    p.panelRemembered[PANEL_DEPTH_TABLE] = {520, 140, 520 + own.width(), 140 + own.height()};
    p.panelPlacePending[PANEL_DEPTH_TABLE] = true;
    ASSERT_TRUE(runPainterCommand(p, 229));
    processEvents();
    EXPECT_TRUE(p.panelShown[PANEL_DEPTH_TABLE]);
    EXPECT_TRUE(p.panelShown[PANEL_DEPTH_CTL]);
    EXPECT_TRUE(panelVisible(panel(PANEL_DEPTH_CTL)));
    WindowRect t = panelRect(panel(PANEL_DEPTH_TABLE)), c = panelRect(panel(PANEL_DEPTH_CTL));
    // left of the table when there is room, else to its right, else above or below
    EXPECT_EQ(c.right, t.left);
    EXPECT_EQ(c.top, t.top);
    // Command 229 toggles the table. Hiding it must leave the control open, although showing it
    // opened both.
    ASSERT_TRUE(runPainterCommand(p, 229));
    EXPECT_FALSE(p.panelShown[PANEL_DEPTH_TABLE]);
    EXPECT_TRUE(p.panelShown[PANEL_DEPTH_CTL]);
}

// The same level ranges are applied twice, by the panels to the open model and by the batch
// classifier to a copy, and the two triangle files must agree byte for byte.
TEST_F(PainterWindows, LevelClassesFromThePanelsEqualTheBatchClassification)
{
    // The copy has to be taken before Apply, because the batch run needs the layers as they were.
    copyModel(model, dir.file("copy"));
    std::string original = fileBytes(model);
    ASSERT_TRUE(runPainterCommand(p, 230));  // the control, and the table beside it
    processEvents();
    Panel* c = panel(PANEL_DEPTH_CTL);
    Panel* t = panel(PANEL_DEPTH_TABLE);
    ASSERT_TRUE(clickControl(c, 1123));  // level mode
    EXPECT_EQ(p.ranges.applyMode, APPLY_LEVEL);
    EXPECT_EQ(panelTitle(t), "Use levels to define layers");
    ASSERT_TRUE(clickControl(t, 1312));  // empty, then generate from the model's limits
    // Generating fills the RANGE_EDIT set, which the table works on. The set belonging to the
    // level mode changes only when OK copies the rows over.
    ASSERT_TRUE(clickControl(t, 1310));
    ASSERT_GT(p.ranges.count[RANGE_EDIT], 3);
    EXPECT_EQ(controlText(t, 1283), "At 1: Size " + std::to_string(p.ranges.count[RANGE_EDIT]));
    ASSERT_TRUE(clickControl(t, 1295));  // OK stores the rows
    EXPECT_FALSE(p.panelShown[PANEL_DEPTH_TABLE]);
    EXPECT_EQ(p.ranges.count[RANGE_LEVEL], p.ranges.count[RANGE_EDIT]);
    size_t undoBefore = p.engine.tools.undoStack.size();
    ASSERT_TRUE(clickControl(c, 1141));  // Apply
    EXPECT_GT(p.engine.tools.undoStack.size(), undoBefore);
    // The batch run gets its ranges from this file alone, so it also checks that the panel's state
    // is written out in full.
    std::string params = dir.file("panel.ot1");
    ASSERT_TRUE(writePainterParameters(params, p.targets(), p.engine.model));
    // Apply changes the triangles in memory; they must reach the file before its bytes are
    // compared.
    flushTriangles(p.engine.model);

    ClassifyOptions o;
    o.parameterFile = params;
    ASSERT_EQ(runPainterClassify("level", dir.file("copy.ut1"), o), 0);
    EXPECT_EQ(fileBytes(model), fileBytes(dir.file("copy.ut1")));

    // one undo takes the whole classification back
    undo(p.engine);
    flushTriangles(p.engine.model);
    EXPECT_EQ(fileBytes(model), original);
}

// A parameter file of one range set in one mode, with the depth control open and the table
// open or not.
struct LoadedRanges {
    const char* modeWord;  // tramb --classify
    // This value is written to the file's apply element and also serves as the index into the list
    // of mode radios.
    int mode;
    const char* group;     // the set's element and its rows' element
    const char* row;
    std::vector<std::array<double, 3>> rows;  // from, to, colour
    bool tableShown;
    int shownBeforeInMode;  // the control open and refreshed in this mode before the load; -1: closed
};

// The bounds are written with four decimals, so a case must not use more if its rows are to come
// back exactly. The control is always marked as open, while the table follows tableShown.
void writeLoadedRanges(const std::string& name, const LoadedRanges& c)
{
    std::ofstream o(name);
    o << "<?xml version=\"1.0\">\n<orvel_corvanis_param file=\"ranges\" date=\"01/04/27\" time=\"10:00:00\">\n";
    o << "    <apply mode=" << c.mode << " />\n    <" << c.group << " increment=\"10.0000\" >\n";
    char line[200];
    for (const auto& r : c.rows) {
        // A row {0, 90, 21} in the aspect group becomes colour="021" from="0.0000" to="90.0000".
        // The colour is held as a double only so that it fits in the same array as the bounds.
        snprintf(line, sizeof line, "        <%s colour=\"%03d\" flag=\"true\" from=\"%.4f\" to=\"%.4f\" />\n", c.row,
                 int(r[2]), r[0], r[1]);
        o << line;
    }
    o << "    </" << c.group << ">\n";
    o << "   <panel depthctl=\"true\" depthtable=\"" << (c.tableShown ? "true" : "false") << "\" />\n";
    o << "</orvel_corvanis_param>\n";
}

// A slope bound with four decimals whose three-decimal text would put the triangle of slope s
// on the other side of it: the first triangle whose slope has such a bound.
double boundBeyondItsText(const PainterModel& m)
{
    for (int32_t t = 0; t < m.nTriangles; ++t) {
        const TriangleRecord& r = m.triangles[t];
        double c[3][3];
        for (int k = 0; k < 3; ++k) {
            const PointRecord& q = m.points[r.vertex[k]];
            c[k][0] = q.x, c[k][1] = q.y, c[k][2] = q.z;
        }
        double s;
        // A triangle for which no slope can be computed is passed over.
        if (!triangleSlopeValue(c[0], c[1], c[2], s)) continue;
        // Rounding up puts the bound at or just above the slope: 12.34012 gives 12.3402. Dividing
        // a whole number by 10000 yields the double nearest to that decimal, so the text with four
        // decimals reads back as the same value.
        double b = std::ceil(s * 10000) / 10000;
        char shown[32];
        snprintf(shown, sizeof shown, "%.3f", b);
        // A bound that all but touches the slope is refused, as rounding could then decide the
        // class. The text must also fall below the slope: 12.3402 shows as 12.340, under 12.34012,
        // and qualifies, while 12.3457 for a slope of 12.34561 shows as 12.346 and does not.
        if (b - s < 1e-9 || std::stod(shown) >= s) continue;
        return b;
    }
    // An accepted bound is always above zero, so -1 can stand for a model without such a triangle.
    return -1;
}

// Each case resets the layers, writes a parameter file, loads it through the command, applies it
// from the control and compares the result with a batch run on a copy using the same file.
TEST_F(PainterWindows, LoadParametersThenApplyEqualsTheBatchClassification)
{
    PainterModel& m = p.engine.model;
    // The model stays open through all the cases, so its first layers are kept here and put back
    // before each one.
    std::vector<uint8_t> original;
    for (int32_t t = 0; t < m.nTriangles; ++t) original.push_back(m.triangles[t].layer);
    // In the second case the two ranges meet at this bound. The chosen triangle lies just below it
    // and gets 41; if the table handed back its three-decimal text, the bound would drop below the
    // slope and the triangle would get 42.
    double bound = boundBeyondItsText(m);
    ASSERT_GT(bound, 0);
    std::vector<std::array<double, 3>> slopes;
    // Eleven touching ranges, from 0-10 with colour 1 to 100-110 with colour 11.
    for (int i = 0; i < 11; ++i) slopes.push_back({i * 10.0, i * 10.0 + 10, i + 1.0});
    const LoadedRanges cases[] = {
        // the control opened by the file, the table never shown
        {"slope", APPLY_SLOPE, "rangeslope", "slope", slopes, false, -1},
        // the table shown: its page is read back without losing the fourth decimal
        {"slope", APPLY_SLOPE, "rangeslope", "slope", {{0, bound, 41}, {bound, 100, 42}}, true, -1},
        // the control already open in another mode: its radios show the mode just loaded
        {"aspect", APPLY_ASPECT, "rangeaspect", "aspect", {{0, 90, 21}, {90, 180, 22}, {180, 270, 23}, {270, 360, 24}},
         false, APPLY_LEVEL},
        {"level", APPLY_LEVEL, "rangelevel", "level", {{100, 140, 31}, {140, 160, 32}, {160, 200, 33}}, true,
         APPLY_SLOPE},
    };
    // Indexed by the mode value, so the same number picks the radio to click and the one expected
    // to be checked.
    const int radios[] = {1121, 1122, 1123, 1124, 1125};
    int n = 0;
    for (const LoadedRanges& c : cases) {
        SCOPED_TRACE(std::string(c.modeWord) + " case " + std::to_string(n));
        for (int32_t t = 0; t < m.nTriangles; ++t) m.triangles[t].layer = original[size_t(t)];
        // The restored layers must be in the file before it is copied, or the batch run would
        // start from the previous case's result.
        flushTriangles(m);
        std::string copy = dir.file("copy" + std::to_string(n));
        std::filesystem::remove(copy + ".ut1");
        std::filesystem::remove(copy + ".up1");
        copyModel(model, copy);
        std::string before = fileBytes(model);
        // Commands 229 and 230 toggle, so they are sent only for a panel that is open. Sent to a
        // closed one they would open it.
        for (PanelId id : {PANEL_DEPTH_TABLE, PANEL_DEPTH_CTL})
            if (p.panelShown[id]) ASSERT_TRUE(runPainterCommand(p, id == PANEL_DEPTH_CTL ? 230 : 229));
        if (c.shownBeforeInMode >= 0) {
            ASSERT_TRUE(runPainterCommand(p, 230));
            ASSERT_TRUE(clickControl(panel(PANEL_DEPTH_CTL), radios[c.shownBeforeInMode]));
            ASSERT_TRUE(runPainterCommand(p, 234));  // read and refreshed in that mode
            // Opening the control brought the table with it, so the table is closed again for the
            // cases that want it hidden.
            if (!c.tableShown) ASSERT_TRUE(runPainterCommand(p, 229));
        }
        processEvents();
        // The counter moves on only here, after the copy was named, so a case's copy and its
        // parameter file carry the same number.
        std::string params = dir.file("ranges" + std::to_string(n++) + ".ot1");
        writeLoadedRanges(params, c);

        scriptDialogAnswers({DialogAnswer{true, params}});
        ASSERT_TRUE(runPainterCommand(p, 891));
        processEvents();
        EXPECT_EQ(p.panelShown[PANEL_DEPTH_TABLE], c.tableShown);
        EXPECT_TRUE(controlChecked(panel(PANEL_DEPTH_CTL), radios[c.mode]));
        ASSERT_TRUE(clickControl(panel(PANEL_DEPTH_CTL), 1141));  // Apply
        // Tested after Apply rather than after the load, so that a stale control putting its
        // former mode back would be noticed.
        EXPECT_EQ(p.ranges.applyMode, c.mode);
        // Each row holds a from and a to for every range set, and the mode decides which of them
        // was loaded.
        int set = rangeSetOfMode(c.mode);
        ASSERT_EQ(p.ranges.count[set], int(c.rows.size()));  // the loaded ranges are kept
        for (size_t i = 0; i < c.rows.size(); ++i) {
            // Exact equality is intended: a bound that had passed through a field with three
            // decimals would differ here.
            EXPECT_EQ(p.ranges.rows[i].from[set], c.rows[i][0]) << i;
            EXPECT_EQ(p.ranges.rows[i].to[set], c.rows[i][1]) << i;
        }
        flushTriangles(m);
        ClassifyOptions o;
        o.parameterFile = params;
        ASSERT_EQ(runPainterClassify(c.modeWord, copy + ".ut1", o), 0);
        // Without this check, two runs that both changed nothing would count as equal.
        EXPECT_NE(fileBytes(model), before) << "Apply classed nothing";
        EXPECT_EQ(fileBytes(model), fileBytes(copy + ".ut1"));

        if (!c.tableShown) ASSERT_TRUE(runPainterCommand(p, 229));  // the table shows the loaded rows
        EXPECT_EQ(controlText(panel(PANEL_DEPTH_TABLE), 1283), "At 1: Size " + std::to_string(c.rows.size()));
    }
}

// Apply in depth mode needs a reference model. When it cannot be opened, there must be exactly one
// message, no undo entry and no classing.
TEST_F(PainterWindows, DepthModeWithAMissingReferenceSaysSoAndClassesNothing)
{
    ASSERT_TRUE(runPainterCommand(p, 230));
    processEvents();
    Panel* c = panel(PANEL_DEPTH_CTL);
    ASSERT_TRUE(clickControl(c, 1122));
    ASSERT_TRUE(typeIntoControl(c, 1106, "nowhere"));
    ASSERT_TRUE(typeIntoControl(c, 1107, "1"));
    // Messages recorded while the panels were opening are dropped, so that the count below covers
    // Apply alone.
    clearRecordedMessages();
    size_t undoBefore = p.engine.tools.undoStack.size();
    ASSERT_TRUE(clickControl(c, 1141));
    EXPECT_EQ(p.engine.tools.undoStack.size(), undoBefore);
    // The count is asserted and not just expected, because the next check reads the first message.
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "The reference model <" + joinPath(p.jobPath, "nowhere") +
                                              ".ut1> cannot be opened or is empty: nothing was classed");

    // the job's own model as the reference, named relative to the job folder wherever we stand
    std::filesystem::current_path(startDirectory);
    // The name is typed without folder or extension. The message above shows that the job folder
    // is put in front and ".ut1" behind.
    ASSERT_TRUE(typeIntoControl(c, 1106, "hill"));
    clearRecordedMessages();
    ASSERT_TRUE(clickControl(c, 1141));
    EXPECT_TRUE(recordedMessages().empty());
}

// Typed increments are not stored as they stand: one too fine for the range is replaced by its
// normalised value, and a zero for the aspect falls back to 5.
TEST_F(PainterWindows, DepthControlShowsLimitsAndNormalisesTypedIncrements)
{
    ASSERT_TRUE(runPainterCommand(p, 230));
    processEvents();
    Panel* c = panel(PANEL_DEPTH_CTL);
    ASSERT_TRUE(p.ranges.limitsComputed);
    double range = p.ranges.levelMaximum - p.ranges.levelMinimum;
    // The computed increment must divide the range of levels into no more than 99 steps.
    EXPECT_LE(range / p.ranges.levelIncrement, 99);
    EXPECT_EQ(controlText(c, 1166), "15.000");
    ASSERT_TRUE(typeIntoControl(c, 1162, "0.001"));
    ASSERT_TRUE(typeIntoControl(c, 1166, "0"));
    // Command 234 reads the fields, so the two typed increments take effect here and not at the
    // typing.
    ASSERT_TRUE(runPainterCommand(p, 234));
    EXPECT_NEAR(p.ranges.levelIncrement, normaliseIncrement(0.001, range), 1e-12);
    EXPECT_EQ(p.ranges.aspectIncrement, 5);
}

TEST_F(PainterWindows, AxisStepsGoThroughTheZoomHistoryAsDrawn)
{
    ASSERT_TRUE(runPainterCommand(p, 699));
    processEvents();
    Panel* a = panel(PANEL_AXIS3D);
    PainterView& v = p.engine.view;
    // Emptied so that its size afterwards counts the three clicks and nothing else.
    v.zoomHistory.clear();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(clickControl(a, 701));
    EXPECT_EQ(controlText(a, 722), "15.000");
    EXPECT_EQ(v.zoomHistory.size(), 3u);
    EXPECT_DOUBLE_EQ(v.bearing, 15);
    // Each click stored the view it left, so one step back from 15 gives 10 and not the angle
    // before the first click.
    popView(v, p.engine.model);
    refreshGeometry(v, p.engine.model);
    refreshAxis3d(p);  // the main window's geometry hook does this
    EXPECT_DOUBLE_EQ(v.bearing, 10);
    EXPECT_EQ(controlText(a, 722), "10.000");

    ASSERT_TRUE(typeIntoControl(a, 721, "30"));
    // The typed 30 has not been applied yet. The button must read the field before it steps,
    // giving 30 + 5 = 35.
    ASSERT_TRUE(clickControl(a, 705));
    EXPECT_DOUBLE_EQ(v.tilt, 35);
    ASSERT_TRUE(clickControl(a, 703));
    ASSERT_TRUE(clickControl(a, 704));
    ASSERT_TRUE(clickControl(a, 704));
    ASSERT_TRUE(clickControl(a, 708));  // Cancel keeps the stepped angles
    EXPECT_DOUBLE_EQ(v.tilt, -10);
    EXPECT_FALSE(p.panelShown[PANEL_AXIS3D]);
}

TEST_F(PainterWindows, AreaTableListsOnlyActiveLayersAndStepsTheCurrentLayer)
{
    PainterModel& m = p.engine.model;
    // Every seventh triangle goes to layer 7 and the rest to layer 3, so exactly two layers have
    // an area to list.
    for (int32_t t = 0; t < m.nTriangles; ++t) m.triangles[t].layer = t % 7 == 0 ? 7 : 3;
    // The layers were written directly into the triangles, so the flag must be raised by hand for
    // the areas to be computed again.
    m.areasChanged = true;
    p.settings.panels.check = true;
    ASSERT_TRUE(runPainterCommand(p, 235));
    processEvents();
    Panel* a = panel(PANEL_AREA_TABLE);
    EXPECT_EQ(controlText(a, 1431).substr(0, 4), "(3) ");
    EXPECT_EQ(controlText(a, 1432).substr(0, 4), "(7) ");
    // A row without a layer shows a single blank rather than an empty text.
    EXPECT_EQ(controlText(a, 1433), " ");
    EXPECT_EQ(controlText(a, 1401), areaText(p.regions.layers[3].area));
    EXPECT_EQ(controlText(a, 1511), areaTotalText(p.firstAreaLayer, p.regions.totalArea));
    // The step goes from 3 straight to 7, past the unused layers between them, and takes the
    // current layer along.
    ASSERT_TRUE(clickControl(a, 1504));
    EXPECT_EQ(p.firstAreaLayer, 7);
    EXPECT_EQ(p.engine.palette.currentLayer, 7);
    EXPECT_EQ(controlText(a, 1431).substr(0, 4), "(7) ");

    checkControl(a, 1502, false);  // all layers
    // With the filter off, the first layer is 0 even though no triangle uses it.
    ASSERT_TRUE(clickControl(a, 1509));
    EXPECT_EQ(p.firstAreaLayer, 0);
    EXPECT_EQ(controlText(a, 1431).substr(0, 4), "(0) ");
}

// While a stroke is being drawn the figures are left alone and the changed flags stay raised, so
// the first refresh after the stroke still knows that there is work to do.
TEST_F(PainterWindows, TableFiguresRefreshOnlyWhenChangedAndNeverInAStroke)
{
    ASSERT_TRUE(runPainterCommand(p, 235));
    ASSERT_TRUE(runPainterCommand(p, 236));
    processEvents();
    PainterModel& m = p.engine.model;
    m.areasChanged = m.volumesChanged = true;
    p.engine.tools.dragging = true;
    refreshTablePanels(p);
    EXPECT_TRUE(m.areasChanged);
    EXPECT_TRUE(m.volumesChanged);
    p.engine.tools.dragging = false;
    refreshTablePanels(p);
    EXPECT_FALSE(m.areasChanged);
    EXPECT_FALSE(m.volumesChanged);
}

// The first row on screen is checked against the slices in memory, and the exported file against a
// batch run with the same settings on an untouched copy.
TEST_F(PainterWindows, VolumeRowsAndExportEqualTheBatchVolumes)
{
    copyModel(model, dir.file("copy"));
    // The table shows the slices of the current layer, so that must be a layer in use before the
    // panel opens.
    p.engine.palette.currentLayer = p.engine.model.triangles[0].layer;
    ASSERT_TRUE(runPainterCommand(p, 236));
    processEvents();
    Panel* v = panel(PANEL_VOLUME_TABLE);
    const LayerRegion& g = p.regions.layers[p.engine.palette.currentLayer];
    ASSERT_GE(g.sliceCount, 2);
    char level[32];
    snprintf(level, sizeof level, "%.3f", g.slices[0].level);
    // The fields of a slice are numbered in tens: row 0 starts at 1710 with the level, row 1 at
    // 1720, and the figures follow within the ten.
    EXPECT_EQ(controlText(v, 1710), level);
    EXPECT_EQ(controlText(v, 1711), formatSliceValue(g.slices[0].areaAir));
    EXPECT_EQ(controlText(v, 1714), formatSliceValue(g.slices[0].volumeSoil));
    EXPECT_EQ(controlText(v, 1716), formatSliceValue(g.slices[0].surfaceSoil));

    // generate every 2 m for every layer, then export from the panel
    ASSERT_TRUE(typeIntoControl(v, 1651, "2"));
    checkControl(v, 1614, true);
    std::string csv = dir.file("panel.csv");
    scriptDialogAnswers({DialogAnswer{true, csv}});
    ASSERT_TRUE(clickControl(v, 1670));
    ASSERT_TRUE(p.tableWritten);
    EXPECT_TRUE(controlEnabled(v, 1671));

    // These options must mirror what was entered in the panel: generated levels at the typed
    // increment of 2.
    VolumeOptions o;
    o.generate = true;
    o.haveIncrement = true;
    o.increment = 2;
    std::string batch = dir.file("batch.csv");
    ASSERT_EQ(runPainterVolumes(batch, dir.file("copy.ut1"), o), 0);
    // the rows after the first line (which names the file and the time)
    auto rows = [](const std::string& text) { return text.substr(text.find('\n')); };
    EXPECT_EQ(rows(fileBytes(csv)), rows(fileBytes(batch)));
}

// A level typed into the blank last row must become the new slice placed after the selected one.
// Sort must then order the levels without losing any.
TEST_F(PainterWindows, VolumeInsertTakesTheTypedLevelAndSortOrdersIt)
{
    int L = p.engine.model.triangles[0].layer;
    p.engine.palette.currentLayer = L;
    ASSERT_TRUE(runPainterCommand(p, 236));
    processEvents();
    Panel* v = panel(PANEL_VOLUME_TABLE);
    LayerRegion& g = p.regions.layers[L];
    int n = g.sliceCount;
    ASSERT_GE(n, 2);
    // Halfway between the first two levels, so it equals neither neighbour and still fits the
    // order when inserted at index 1.
    double typed = (g.slices[0].level + g.slices[1].level) / 2;
    char text[32];
    snprintf(text, sizeof text, "%.3f", typed);
    g.selectedSlice = 0;
    refreshVolumeTable(p);
    // The blank row has index n, so its level field is 1710 + 10 * n; with five slices that is
    // 1760.
    ASSERT_TRUE(typeIntoControl(v, 1710 + 10 * n, text));  // the blank row after the last slice
    ASSERT_TRUE(clickControl(v, 1666));
    ASSERT_EQ(g.sliceCount, n + 1);
    // The level went through a text with three decimals, hence the tolerance.
    EXPECT_NEAR(g.slices[1].level, typed, 1e-3);  // not a copy of the slice after the selected one
    ASSERT_TRUE(clickControl(v, 1667));
    EXPECT_EQ(g.sliceCount, n + 1);
    for (int i = 1; i < g.sliceCount; ++i) EXPECT_LT(g.slices[size_t(i) - 1].level, g.slices[size_t(i)].level);
    // Slices are numbered from 0, so an index equal to the count selects the blank row.
    g.selectedSlice = g.sliceCount;
    ASSERT_TRUE(clickControl(v, 1663));  // Delete on the blank row removes the last slice
    EXPECT_EQ(g.sliceCount, n);
}

TEST_F(PainterWindows, PenFileColoursLayersAndSurvivesALanguageSwitch)
{
    PainterLanguageHooks hooks;
    // The language switch rebuilds the panels through these hooks. They capture the fixture, which
    // is why they are emptied again at the end of the test.
    hooks.createPanels = [this] { createPanels(p); };
    hooks.endMenuSwap = [this] {
        restorePanelFlags(p);
        showPanels(p, true);
    };
    p.language.hooks = hooks;
    std::string pen = dir.file("plot1.pen");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the panel reads it. The last three numbers of a line are red, green and blue, and pens 1 to
    // 3 land on layers 32 to 34.
    std::ofstream(pen) << "1,1,1,0.5,255,0,0\n2,1,1,0.5,0,255,0\n3,1,1,0.5,0,0,255\n";
    ASSERT_TRUE(runPainterCommand(p, 186));
    processEvents();
    Panel* l = panel(PANEL_LEGEND);
    ASSERT_TRUE(clickControl(l, 306));
    scriptDialogAnswers({DialogAnswer{true, pen}});
    ASSERT_TRUE(clickControl(l, 292));
    // A reference and not a copy, so the later checks see the colours after the switch.
    const LayerPalette& pal = p.engine.palette;
    EXPECT_EQ(pal.layerColours[32], rgb(255, 0, 0));
    EXPECT_EQ(pal.layerColours[33], rgb(0, 255, 0));
    EXPECT_EQ(pal.layerColours[34], rgb(0, 0, 255));
    EXPECT_TRUE(controlChecked(l, 306));

    // The panels are created anew, so the pointer taken earlier must not be used from here on; the
    // clicks below look the legend up again.
    ASSERT_TRUE(switchLanguage(p.language, 5));
    ASSERT_TRUE(switchLanguage(p.language, 3));
    selectColourScheme(p.engine.palette);  // as start-up and every scheme change rebuild it
    EXPECT_EQ(pal.layerColours[32], rgb(255, 0, 0));
    EXPECT_EQ(pal.layerColours[34], rgb(0, 0, 255));
    ASSERT_TRUE(clickControl(panel(PANEL_LEGEND), 301));  // green again
    ASSERT_TRUE(clickControl(panel(PANEL_LEGEND), 292));
    EXPECT_EQ(pal.layerColours[32], rgb(0, 192, 192));
    p.language.hooks = {};
}

}  // namespace

namespace {

TEST_F(PainterWindows, AreaTableTotalOfALargeModelIsTheInfoTotal)
{
    // 60 km x 60 km: 3.6e9 square metres, past what an int holds
    TerrainRequest req;
    // 61 points at 1000 m leave 60 intervals, or 60000 m a side. The area of 3,600,000,000 is
    // beyond 2,147,483,647, the largest 32-bit int.
    req.columns = 61, req.rows = 61, req.spacing = 1000, req.layerBand = 40;
    TerrainGrid g;
    std::string error;
    ASSERT_TRUE(makeTerrain(req, g, error)) << error;
    ASSERT_TRUE(writeBinaryPair(g, req, dir.file("big.ut1"), error)) << error;
    copyModel(dir.file("big.ut1"), dir.file("bigcopy"));
    ASSERT_TRUE(openModel(p, dir.file("big.ut1")));
    p.settings.panels.check = true;
    ASSERT_TRUE(runPainterCommand(p, 235));
    processEvents();
    Panel* a = panel(PANEL_AREA_TABLE);

    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    ASSERT_EQ(runPainterInfo(dir.file("bigcopy.ut1"), out), 0);
    // The stream's buffer and size are dependable only after a flush or close, so it is closed
    // before they are read. The buffer is then ours to free.
    fclose(out);
    std::string info(text, size);
    free(text);
    size_t at = info.find("total area: ");
    ASSERT_NE(at, std::string::npos);
    // The label "total area: " is 12 characters long, so the number starts right behind it.
    double total = std::stod(info.substr(at + 12));
    EXPECT_NEAR(total, 3.6e9, 1);
    char expected[64];
    // The total is rounded half up and printed as a double, so it never passes through an int.
    snprintf(expected, sizeof expected, " (%d) Area= %.0f", p.firstAreaLayer, std::floor(total + 0.5));
    EXPECT_EQ(controlText(a, 1511), expected);
    // only painted layers are listed
    for (int i = 0; i < 10; ++i) {
        std::string label = controlText(a, 1431 + i);
        if (label == " ") continue;
        // The number follows the opening bracket and stoi stops at the closing one: "(40) " gives
        // 40.
        int L = std::stoi(label.substr(1));
        EXPECT_GT(p.regions.layers[L].area, ACTIVE_AREA) << label;
    }
}

}  // namespace

// Settings with more digits than the number fields show (after a drag-rotate, a flight or a
// parameter file) come back bit for bit from every read of the panels that types nothing: the
// buttons that read the fields and a move of the panel, which reads the 3-D axis.
TEST_F(PainterWindows, PanelsReadBackTheDigitsTheirFieldsDoNotShow)
{
    PainterView& v = p.engine.view;
    RangeTable& t = p.ranges;
    RegionTable& r = p.regions;
    int L = p.engine.model.triangles[0].layer;
    LayerRegion& g = r.layers[L];
    // a setting found afresh at each look: the panels may move the slices
    using Setting = std::function<double&()>;
    // Wraps a setting that keeps its address for the whole test.
    auto at = [](double& d) { return Setting([&d]() -> double& { return d; }); };
    // The slice is looked up again at each call, because inserting or removing slices can move
    // them and a kept reference would dangle.
    auto sliceLevel = [&g](size_t k) { return Setting([&g, k]() -> double& { return g.slices.at(k).level; }); };
    constexpr int MOVE = -1;  // not a button: the panel is moved by 37, 23 pixels
    struct Case {
        const char* name;
        int command;  // the main window's command that shows the panel
        PanelId id;
        // Pairs of a setting and the value to give it, where 0 asks for one built from what the
        // panel computed.
        std::vector<std::pair<Setting, double>> settings;
        // Carried out in this order on the open panel, with every setting checked after each step.
        std::vector<int> actions;
    };
    const Case cases[] = {
        {"3-D axis", 699, PANEL_AXIS3D, {{at(v.tilt), 12.3456789}, {at(v.bearing), -33.33333333}},
         {MOVE, AXIS_APPLY, MOVE, AXIS_OKAY}},
        {"depth control", 230, PANEL_DEPTH_CTL,
         {{at(t.levelMinimum), 100.12345}, {at(t.levelMaximum), 160.98765}, {at(t.levelIncrement), 1.234567},
          {at(t.slopeMinimum), 0.123456}, {at(t.slopeMaximum), 45.678912}, {at(t.slopeIncrement), 2.345678},
          {at(t.aspectIncrement), 7.6543219}},
         {DEPTHCTL_CTL_APPLY, MOVE, DEPTHCTL_CTL_OK}},
        {"range table", 230, PANEL_DEPTH_TABLE,
         {{Setting([&t]() -> double& { return t.rows.at(0).from[RANGE_EDIT]; }), 1.0004999},
          {Setting([&t]() -> double& { return t.rows.at(0).to[RANGE_EDIT]; }), 2.71828182}},
         {DEPTHTABLE_REFRESH, MOVE, DEPTHTABLE_TABLE_OK}},
        {"volume table", 236, PANEL_VOLUME_TABLE,
         {{at(r.volumeIncrement), 0.7654321}, {at(r.extraHeight), 1.2345678}, {sliceLevel(0), 0}, {sliceLevel(1), 0}},
         {VOLUME_UPDATE, VOLUME_PLUS, MOVE, VOLUME_MINUS, VOLUME_OK}},
    };
    // Draws the plan afresh and returns a copy of its pixels, so two moments can be compared.
    auto picture = [&] {
        EXPECT_TRUE(createPlanBitmap(p.engine));
        drawPlan(p.engine);
        return p.engine.plan.pixels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.engine.palette.currentLayer = L;  // the volume table shows this layer's slices
        // The commands toggle, and an earlier case may have left the panel open.
        if (!p.panelShown[c.id]) ASSERT_TRUE(runPainterCommand(p, c.command));
        processEvents();
        Panel* panel = p.panels[c.id];
        ASSERT_TRUE(panel);
        std::vector<double> held;
        for (const auto& [setting, value] : c.settings) {
            // zero: the value the panel computed, its whole metres with digits the field does not show
            setting() = value != 0 ? value : std::floor(setting()) + 0.4567891;
            // Read back after the assignment, since a computed value is not known beforehand:
            // 143.2 becomes 143.4567891, of which a field with three decimals shows only 143.457.
            held.push_back(setting());
        }
        // The fields must show the new settings before any button reads them, or their old texts
        // would pass for typed ones.
        refreshAxis3d(p);
        refreshDepthCtl(p);
        refreshRangePage(p);
        refreshVolumeTable(p);
        v.geometryDirty = true;  // the angles set above are drawn
        refreshGeometry(v, p.engine.model);
        const auto before = picture();
        for (int action : c.actions) {
            SCOPED_TRACE(action);
            if (action == MOVE) {
                WindowRect at = panelRect(panel);
                // All four sides shift by the same amount, so this is a pure move with no change
                // of size.
                setPanelRect(panel, {at.left + 37, at.top + 23, at.right + 37, at.bottom + 23});
            } else {
                ASSERT_TRUE(clickControl(panel, action));
            }
            processEvents();
            // Comparing the bits is stricter than comparing the numbers: it would also catch a
            // zero that changed its sign.
            for (size_t i = 0; i < held.size(); ++i)
                EXPECT_EQ(std::bit_cast<uint64_t>(c.settings[i].first()), std::bit_cast<uint64_t>(held[i]))
                    << "setting " << i << std::setprecision(17) << " is " << c.settings[i].first() << ", was " << held[i];
            refreshGeometry(v, p.engine.model);
            // Compared inside EXPECT_TRUE so that a failure does not print two whole pictures.
            EXPECT_TRUE(picture() == before);
        }
        if (c.id == PANEL_VOLUME_TABLE) {
            // nothing typed: an Insert would not take a shown level for a typed one
            refreshVolumeTable(p);
            EXPECT_FALSE(readVolumeTable(p));
        }
    }
}
