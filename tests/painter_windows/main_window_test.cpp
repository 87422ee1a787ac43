// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's main window driven as a person would: the redraw protocol, the tools by mouse,
// keys and menu ticks, the file commands and the ways of closing.
#include <filesystem>

#include "painter/language.h"
#include "painter_engine/painter_plan.h"
#include "painter_window_fixture.h"
#include "platform/gui/accelerators.h"
#include "platform/gui/menus.h"
#include "platform/core/picture_file.h"

namespace {

// The middle of the client area at the time of the call, so it stays right after a resize; clicks
// there land on the model.
int cx(const PainterState& p) { return p.clientWidth / 2; }
int cy(const PainterState& p) { return p.clientHeight / 2; }

}  // namespace

TEST_F(PainterWindow, StartUpDrawsThePlanOnceAndTitlesTheWindow)
{
    EXPECT_TRUE(p.modelLoaded);
    // Creating, sizing and showing the window can each ask for a drawing; start-up must merge them
    // into one.
    EXPECT_EQ(p.drawPlanCount, 1);
    EXPECT_EQ(windowTitle(w), mainWindowTitle(p));
    char expected[512];
    snprintf(expected, sizeof expected, "Corvanis Version 3.01 (Pick 128) triangles %d <hill.ut1> path <%s>",
             p.engine.model.nTriangles, workingDirectory().c_str());
    EXPECT_EQ(windowTitle(w), expected);
    // the window shows the plan bitmap as drawn
    Surface s = shown();
    ASSERT_EQ(s.width, p.engine.plan.width);
    EXPECT_EQ(s.pixels, p.engine.plan.pixels);
}

TEST_F(PainterWindow, ABurstOfZoomsDrawsOnceAndBackingOutRestoresThePicture)
{
    Surface first = shown();
    long draws = p.drawPlanCount;
    size_t history = p.engine.view.zoomHistory.size();
    // Each command changes the view and saves the old one at once, but the drawing waits for
    // settle. That is why ten zooms add ten history entries and a single draw.
    for (int i = 0; i < 10; ++i) sendCommand(w, 202);
    settle();
    EXPECT_EQ(p.drawPlanCount, draws + 1);
    EXPECT_EQ(p.engine.view.zoomHistory.size(), history + 10);
    for (int i = 0; i < 10; ++i) sendCommand(w, 204);
    settle();
    EXPECT_EQ(p.engine.view.zoomHistory.size(), history);
    // Equal pixels show that the ten steps back restore the scales and the centre exactly, with no
    // drift from repeated halving and doubling.
    EXPECT_EQ(shown().pixels, first.pixels);
}

TEST_F(PainterWindow, WheelAndRightButtonSaveOneViewEach)
{
    PainterView& v = p.engine.view;
    double w0 = v.w;
    simulateWheel(w, -120, 10, 10);
    simulateWheel(w, -120, 10, 10);
    // Each notch of -120 doubles the width, so two give four times w0, and each saves its own
    // view.
    EXPECT_DOUBLE_EQ(v.w, w0 * 4);
    EXPECT_EQ(v.zoomHistory.size(), 2u);
    virtualKey(VkBack);
    virtualKey(VkBack);
    EXPECT_DOUBLE_EQ(v.w, w0);

    // a right click pans to the point, a drag of 8 x 8 or more zooms, a thin one only refits
    double cx0 = v.cx;
    // Press and release at the same point count as a click. The centre moves by 40 pixels divided
    // by the scale, which is the distance in model units.
    simulateMouseDown(w, MouseButton::Right, cx(p) + 40, cy(p));
    simulateMouseUp(w, MouseButton::Right, cx(p) + 40, cy(p));
    EXPECT_NEAR(v.cx, cx0 + 40 / v.scaleX, 1e-9);
    EXPECT_EQ(v.zoomHistory.size(), 1u);
    simulateMouseDown(w, MouseButton::Right, 20, 20);
    simulateMouseMove(w, 120, 100, MouseRightHeld);
    EXPECT_TRUE(p.zoomBandShown);
    simulateMouseUp(w, MouseButton::Right, 120, 100);
    EXPECT_FALSE(p.zoomBandShown);
    EXPECT_EQ(v.zoomHistory.size(), 2u);
    double wide = v.w;
    simulateMouseDown(w, MouseButton::Right, 20, 20);
    // The drag is 20 pixels wide but only 5 high, and both sides must reach 8 for a zoom.
    simulateMouseUp(w, MouseButton::Right, 40, 25);
    EXPECT_EQ(v.zoomHistory.size(), 2u);
    EXPECT_DOUBLE_EQ(v.w, wide);
    // the middle button shows the whole model without saving the view
    simulateMouseDown(w, MouseButton::Middle, 5, 5);
    EXPECT_DOUBLE_EQ(v.w, v.fullW);
    EXPECT_EQ(v.zoomHistory.size(), 2u);
}

// Painting goes to the open model's own file, so the records read before and after the click show
// exactly what it changed. Both reads need the model flushed, or nothing new to flush.
TEST_F(PainterWindow, FloodKeyAndClickChangeOnlyLayerBytes)
{
    std::vector<TriangleRecord> before = fileTriangles("hill.ut1");
    key('y');
    EXPECT_EQ(p.engine.tools.toolMode, TOOL_FLOOD);
    int layer = p.engine.palette.currentLayer;
    click(cx(p), cy(p));
    flushTriangles(p.engine.model);
    std::vector<TriangleRecord> after = fileTriangles("hill.ut1");
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        TriangleRecord a = after[i], b = before[i];
        if (a.layer != b.layer) {
            ++changed;
            EXPECT_EQ(a.layer, layer);
        }
        // With the layer made equal, the comparison covers all the other bytes of the record.
        a.layer = b.layer;
        EXPECT_EQ(memcmp(&a, &b, sizeof a), 0) << "triangle " << i;
    }
    EXPECT_GT(changed, 0);
    // the quit key: nothing but positions and language written
    key('q');
    EXPECT_TRUE(p.cleanupDone);
    EXPECT_TRUE(quitPosted());
    EXPECT_FALSE(std::filesystem::exists(dir.file("hill.uu1")));
    std::string trace = dir.read("Corvanis.txt");
    // Guards the subtraction below: with a shorter trace the offset would wrap round to a huge
    // value and substr would throw.
    ASSERT_GE(trace.size(), 6u);
    EXPECT_EQ(trace.substr(trace.size() - 6), "\nend \n");
}

TEST_F(PainterWindow, KeysChooseToolsAndTheMenuTicksThem)
{
    struct Case {
        char32_t key;
        int tool, item;
    } cases[] = {{'x', TOOL_PAINT, 242}, {'D', TOOL_BRUSH, 243}, {'Y', TOOL_FLOOD, 241}, {'k', TOOL_PICK, 244}};
    for (const Case& c : cases) {
        key(c.key);
        EXPECT_EQ(p.engine.tools.toolMode, c.tool);
        openMenuPopup(w, 1);
        // The six tool items behave as one group, so for each tool exactly one may be ticked.
        for (int id : {244, 242, 243, 241, 245, 246}) EXPECT_EQ(menuItemChecked(w, id), id == c.item) << id;
    }
    // upper-case K is the flow direction, not the pick tool
    key('x');
    key('K');
    EXPECT_EQ(p.engine.tools.toolMode, TOOL_PAINT);
    EXPECT_TRUE(p.engine.view.options.flowDirection);
    // the language popup ticks the English item
    openMenuPopup(w, 5);
    EXPECT_TRUE(menuItemChecked(w, 3003));
    EXPECT_FALSE(menuItemChecked(w, 3001));
    // the key 3 flips the Axis3d panel and its tick
    for (bool shown : {true, false}) {
        key('3');
        openMenuPopup(w, 2);
        EXPECT_EQ(menuItemChecked(w, 699), shown);
    }
    // the written-table item is greyed until a table is written
    openMenuPopup(w, 4);
    EXPECT_FALSE(menuItemEnabled(w, 238));
}

TEST_F(PainterWindow, LayerStepsStayWithinTheTable)
{
    p.engine.palette.currentLayer = 255;
    // Stepping on from the last layer wraps to 0, while command 215 at layer 0 stays there.
    // Neither may leave 0 to 255, the range that indexes the layer tables.
    key('N');
    EXPECT_EQ(p.engine.palette.currentLayer, 0);
    sendCommand(w, 215);
    EXPECT_EQ(p.engine.palette.currentLayer, 0);
    key('u');  // U always unhides all
    // Set after the lower-case press, so that only the upper-case one can have cleared the flag.
    p.engine.palette.hidden[5] = p.engine.palette.frozen[5] = true;
    key('U');
    EXPECT_FALSE(p.engine.palette.hidden[5]);
}

TEST_F(PainterWindow, EveryMenuItemHasACommandRow)
{
    int count = 0;
    const PainterCommand* rows = painterCommands(count);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        for (int id : ids) EXPECT_NE(id, rows[i].id) << "twice";
        ids.push_back(rows[i].id);
    }
    const Menu* menu = findMenu(p.language.module.resources, "TRAMBSMENU");
    ASSERT_NE(menu, nullptr);
    std::vector<const MenuItem*> stack;
    for (const MenuItem& m : menu->items) stack.push_back(&m);
    while (!stack.empty()) {
        const MenuItem* m = stack.back();
        stack.pop_back();
        for (const MenuItem& c : m->items) stack.push_back(&c);
        if (m->kind == MenuItemKind::Command)
            EXPECT_NE(std::find(ids.begin(), ids.end(), m->id), ids.end()) << "menu item " << m->id;
    }
}

// A tick or greying rule whose item is in no popup would never show: each rule's item is in the
// menu, and opening its popup sets the item as the rule says.
TEST_F(PainterWindow, EveryMenuRuleHasItsItemInTheMenu)
{
    p.tableWritten = false;
    int count = 0;
    const PainterCommand* rows = painterCommands(count);
    const Menu* menu = findMenu(p.language.module.resources, "TRAMBSMENU");
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < count; ++i) {
        const PainterCommand& c = rows[i];
        if (!c.rule.checked && !c.rule.enabled) continue;
        SCOPED_TRACE(c.id);
        int position = -1;
        for (size_t k = 0; k < menu->items.size(); ++k)
            if (findMenuItem(menu->items[k].items, c.id)) position = int(k);
        ASSERT_GE(position, 0);
        openMenuPopup(w, position);
        if (c.rule.checked) EXPECT_EQ(menuItemChecked(w, c.id), c.rule.checked(p, c.id));
        if (c.rule.enabled) EXPECT_EQ(menuItemEnabled(w, c.id), c.rule.enabled(p, c.id));
    }
}

// Escape closes the painter with the left button still down. The stroke has to end before the
// model is released, because it works on that model's triangles.
TEST_F(PainterWindow, QuitDuringABrushStrokeEndsTheStrokeFirst)
{
    key('d');
    simulateMouseDown(w, MouseButton::Left, 30, 30);
    simulateMouseMove(w, 90, 80, MouseLeftHeld);
    EXPECT_TRUE(p.engine.tools.dragging);
    virtualKey(VkEscape);
    EXPECT_TRUE(p.cleanupDone);
    EXPECT_FALSE(p.engine.tools.dragging);
    // the queued release and later events find nothing to work on
    simulateMouseMove(w, 100, 90, MouseLeftHeld);
    simulateMouseUp(w, MouseButton::Left, 100, 90);
    sendCommand(w, 219);
    settle(300);
    EXPECT_FALSE(p.modelLoaded);
}

TEST_F(PainterWindow, LosingTheCaptureEndsAStroke)
{
    key('x');
    simulateMouseDown(w, MouseButton::Left, 30, 30);
    simulateMouseMove(w, 90, 80, MouseLeftHeld);
    // busy holds redraws back while the button is down, so a stroke that lost its mouse without
    // clearing it would freeze the plan.
    ASSERT_TRUE(p.engine.view.busy);
    // The system can take the mouse away without a release ever arriving, so this has to finish
    // the stroke in the same way.
    simulateCaptureLoss();
    EXPECT_FALSE(p.engine.tools.dragging);
    EXPECT_FALSE(p.engine.view.busy);
    EXPECT_TRUE(p.engine.model.modified);  // the rectangle was painted as a release paints it
    // the redraw is no longer held back
    long draws = p.drawPlanCount;
    settle();
    EXPECT_EQ(p.drawPlanCount, draws + 1);
}

TEST_F(PainterWindow, PaintThenCloseWritesBackupsOfTheModelAsPainted)
{
    key('x');
    simulateMouseDown(w, MouseButton::Left, 40, 40);
    simulateMouseMove(w, 200, 160, MouseLeftHeld);
    simulateMouseUp(w, MouseButton::Left, 200, 160);
    ASSERT_TRUE(p.engine.model.modified);
    flushTriangles(p.engine.model);
    // Read before the close, so the backups are compared with the model as painted and not with
    // whatever the close leaves behind.
    std::string painted = dir.read("hill.ut1"), points = dir.read("hill.up1");
    // Command 185 saves and closes. No dialog answer is scripted, as a save that succeeds has
    // nothing to ask.
    sendCommand(w, 185);
    EXPECT_TRUE(p.cleanupDone);
    EXPECT_EQ(dir.read("hill.uu1"), painted);
    EXPECT_EQ(dir.read("hill.uo1"), points);
    std::string settings = dir.read("config/Orvel Software/registry.ini");
    EXPECT_NE(settings.find("MainPos"), std::string::npos);
    EXPECT_NE(settings.find("Language=3"), std::string::npos);
}

TEST_F(PainterWindow, AbandonPutsTheLayersBackOrChangesNothing)
{
    // The layers are painted straight into hill.ut1, so abandoning has to write the old ones back;
    // this copy is the proof.
    std::string original = dir.read("hill.ut1");
    key('y');
    click(cx(p), cy(p));
    ASSERT_TRUE(p.engine.model.modified);
    // A refusal must leave both the window and the unsaved painting as they were.
    scriptDialogAnswers({DialogAnswer{false}});
    sendCommand(w, 187);
    EXPECT_FALSE(p.cleanupDone);
    EXPECT_TRUE(p.engine.model.modified);
    scriptDialogAnswers({DialogAnswer{true}});
    sendCommand(w, 187);
    EXPECT_TRUE(p.cleanupDone);
    EXPECT_EQ(dir.read("hill.ut1"), original);
    // The backup belongs to saving, so abandoning must not create it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("hill.uu1")));
}

// The edits exist only in the open model once the save has failed, so neither closing nor opening
// another file may drop them unasked.
TEST_F(PainterWindow, CloseAfterAFailedSaveAsksAndStaysOnCancel)
{
    key('y');
    click(cx(p), cy(p));
    // a folder where the backup goes: the save cannot replace it
    std::filesystem::create_directory(dir.file("hill.uu1"));
    scriptDialogAnswers({DialogAnswer{true}, DialogAnswer{false}});
    sendCommand(w, 185);
    EXPECT_FALSE(p.cleanupDone);
    EXPECT_TRUE(p.engine.model.modified);
    EXPECT_TRUE(said("could not be written. Close anyway?"));
    // Open after a failed save stops before the dialog: the model and its baseline stay
    clearRecordedDialogs();
    scriptDialogAnswers({DialogAnswer{true}});
    sendCommand(w, 181);
    EXPECT_TRUE(p.modelLoaded);
    EXPECT_TRUE(p.engine.model.modified);
    for (const RecordedDialog& d : recordedDialogs()) EXPECT_NE(d.kind, DialogKind::OpenFile);
}

TEST_F(PainterWindow, OpenLoadsIntoAFreshRecordAndSwapsOnSuccess)
{
    dir.write("bad.ut1", std::string(100, '\x7f'));
    dir.write("bad.up1", std::string(10, 'x'));
    int32_t triangles = p.engine.model.nTriangles;
    scriptDialogAnswers({DialogAnswer{true, dir.file("bad.ut1")}});
    sendCommand(w, 181);
    EXPECT_TRUE(p.modelLoaded);
    EXPECT_EQ(p.engine.model.nTriangles, triangles);
    EXPECT_EQ(p.triangleFileName, "hill.ut1");
    EXPECT_TRUE(said("files fails") || said("limits fail"));
    // a name with nothing before its extension: the warning, the old model, the tool state reset
    key('y');
    scriptDialogAnswers({DialogAnswer{true, dir.file(".ut1")}});
    dir.write(".ut1", "");
    sendCommand(w, 181);
    EXPECT_TRUE(said("bad file"));
    EXPECT_EQ(p.engine.tools.toolMode, TOOL_PICK);
    // another model opens, with its own job fields and an empty history
    ASSERT_EQ(spawnAndWait({std::string(TS_BINARY_DIR) + "/bin/mktin", "--size", "10x8", "--formats", "ut",
                            "--run", "2", dir.file("vale")}),
              0);
    sendCommand(w, 202);
    scriptDialogAnswers({DialogAnswer{true, dir.file("vale.ut2")}});
    sendCommand(w, 181);
    EXPECT_EQ(p.triangleFileName, "vale.ut2");
    EXPECT_EQ(p.jobName, "vale");
    EXPECT_EQ(p.runName, '2');
    EXPECT_TRUE(p.engine.view.zoomHistory.empty());
    settle();
    EXPECT_NE(windowTitle(w).find("<vale.ut2>"), std::string::npos);
}

// the open of another job's model kept the old job's names, and Close wrote them into the new
// job's files
TEST_F(PainterWindow, OpenOfAnotherJobsModelBringsThatJobsNames)
{
    std::filesystem::create_directory(dir.file("other"));
    ASSERT_EQ(spawnAndWait({std::string(TS_BINARY_DIR) + "/bin/mktin", "--size", "10x8", "--formats", "ut",
                            dir.file("other/big")}),
              0);
    p.regions.layers[5].name = "hill road";
    p.settings.layerNamesChanged = true;
    scriptDialogAnswers({DialogAnswer{true, dir.file("other/big.ut1")}});
    sendCommand(w, 181);
    ASSERT_EQ(p.triangleFileName, "big.ut1");
    EXPECT_EQ(p.regions.layers[5].name, "try005");  // the new job has no files: the start names
    EXPECT_NE(dir.read("hill.ol1").find("hill road"), std::string::npos);  // the old job's own file
    EXPECT_FALSE(p.settings.layerNamesChanged);
    p.regions.layers[6].name = "big road";
    p.settings.layerNamesChanged = true;
    EXPECT_TRUE(closeModel(p));
    std::string big = dir.read("other/big.ol1");
    EXPECT_NE(big.find("big road"), std::string::npos);
    EXPECT_EQ(big.find("hill road"), std::string::npos);
}

// A request from the system must take the same path as a normal close: the painted layers reach
// the backup and the trace gets its closing line.
TEST_F(PainterWindow, TerminationRequestClosesAsTheSystemCloseDoes)
{
    key('y');
    click(cx(p), cy(p));
    flushTriangles(p.engine.model);
    std::string painted = dir.read("hill.ut1");
    simulateTerminationRequest();
    EXPECT_TRUE(p.cleanupDone);
    EXPECT_EQ(dir.read("hill.uu1"), painted);
    std::string trace = dir.read("Corvanis.txt");
    EXPECT_EQ(trace.substr(trace.size() - 6), "\nend \n");
}

TEST_F(PainterWindow, TinyClientsAreSkippedWithoutAMessage)
{
    // Too small to hold a plan bitmap. The size is passed over quietly, and the next usable size
    // must bring the plan back.
    setWindowPlacement(w, {20, 20, 23, 60});
    settle();
    setWindowPlacement(w, {20, 20, 420, 360});
    settle();
    for (const RecordedMessage& m : recordedMessages()) EXPECT_EQ(m.text.find("bitmap"), std::string::npos) << m.text;
    EXPECT_EQ(shown().pixels, p.engine.plan.pixels);
}

TEST_F(PainterWindow, ThePlanEqualsThePictureOfTheBatchRun)
{
    // the same drawing, the same size: pixel for pixel
    PlanPictureOptions o;
    o.modelPath = dir.file("hill.ut1");
    o.outPath = dir.file("plan.png");
    // The picture takes the client size because the scale depends on it; any other size would give
    // different pixels.
    o.width = p.clientWidth;
    o.height = p.clientHeight;
    // Taken before the model is released, since afterwards the window has no plan to show.
    Surface window = shown();
    releaseOpenModel(p);  // the batch run takes the lock as a second painter would
    ASSERT_EQ(runPainterPlan(0, nullptr, o), 0);
    Surface picture;
    ASSERT_TRUE(loadSurfaceImage(o.outPath, picture));
    ASSERT_EQ(picture.width, window.width);
    ASSERT_EQ(picture.height, window.height);
    EXPECT_EQ(picture.pixels, window.pixels);
}

TEST_F(PainterWindow, TheCloseBoxWritesTheLayerFileInTheJobFolder)
{
    // Marks the names as changed, which is what makes the close write the layer file.
    p.settings.layerNamesChanged = true;
    p.regions.layers[7].name = "pond";
    // a file dialog may have left the working directory anywhere
    std::string elsewhere = dir.file("elsewhere");
    std::filesystem::create_directory(elsewhere);
    // From here a bare file name would resolve to the wrong folder, so the layer file must be
    // written by its full path.
    changeDirectory(elsewhere);
    requestClose(w);
    EXPECT_TRUE(p.cleanupDone);
    EXPECT_NE(dir.read("hill.ol1").find("name=\"pond\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(elsewhere + "/hill.ol1"));
}

// Zooming in the middle of a drag would shift the model under points already taken in pixels, so
// keys are ignored until the release.
TEST_F(PainterWindow, KeysAndCommandsDuringAStrokeLeaveTheViewAlone)
{
    key('d');
    simulateMouseDown(w, MouseButton::Left, 30, 30);
    simulateMouseMove(w, 60, 50, MouseLeftHeld);
    double width = p.engine.view.w;
    key('o');
    virtualKey(VkPageDown);
    EXPECT_DOUBLE_EQ(p.engine.view.w, width);
    EXPECT_TRUE(p.engine.tools.dragging);
    // a command ends the stroke first, as its release would
    sendCommand(w, 203);
    EXPECT_FALSE(p.engine.tools.dragging);
    EXPECT_FALSE(p.engine.view.busy);
    EXPECT_DOUBLE_EQ(p.engine.view.w, width * 2);
    // The real release arrives after the stroke has ended and must not start or paint anything.
    simulateMouseUp(w, MouseButton::Left, 70, 60);
    EXPECT_FALSE(p.engine.tools.dragging);
}

TEST_F(PainterWindow, ASizeWhoseBitmapFailedIsNotTriedAgainUntilTheSizeChanges)
{
    // as after a failed allocation at this size: no bitmap, the size remembered
    p.failedBitmapWidth = p.clientWidth, p.failedBitmapHeight = p.clientHeight;
    p.engine.plan = Surface{};
    long draws = p.drawPlanCount;
    // Three requests in a row show that the failed size is remembered, and that it is not reported
    // again on each repaint.
    for (int i = 0; i < 3; ++i) {
        requestRedraw(p.engine.view);
        settle(300);
    }
    EXPECT_EQ(p.drawPlanCount, draws);
    EXPECT_EQ(p.engine.plan.width, 0);
    EXPECT_TRUE(recordedMessages().empty());
    // another size is tried, and drawn
    setWindowPlacement(w, {20, 20, 460, 400});
    settle();
    EXPECT_GT(p.drawPlanCount, draws);
    EXPECT_EQ(p.engine.plan.width, p.clientWidth);
    // A bitmap that succeeds resets the remembered size to -1, which no client can have, so the
    // earlier size may be tried again later.
    EXPECT_EQ(p.failedBitmapWidth, -1);
}
