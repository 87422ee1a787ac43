// SPDX-License-Identifier: GPL-3.0-or-later
// The small plan's place, size and overview, its click and timer; the pointer information's
// text; the volume export and the editor started on it.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "panels_fixture.h"
#include "painter/command_ids.h"
#include "painter/exports.h"
#include "painter/painter_settings.h"
#include "painter/windows/painter_windows.h"
#include "painter_engine/painter_plan.h"
#include "platform/core/settings.h"

namespace {

// The screen pixel of a model point in the main plan (no rotation).
void pixelOf(const PainterView& v, double x, double y, int& sx, int& sy)
{
    // The pixel is a whole number, so the model point read back from it can differ a little from
    // the one put in. Tests that compare coordinates work back from the pixel, not from the point.
    sx = screenX(v, x);
    sy = screenY(v, y);
}

}  // namespace

// Each case sets or removes the stored value, places the window, then compares three things: the
// remembered rectangle, the real window and the value written back. "Too small" is 20 by 10, so
// both sides grow to 32 from the same top left corner: 40 + 32 = 72 and 50 + 32 = 82.
TEST_F(PainterWindows, SmallPlanPlaceComesFromTheSettingsAtLeast32Wide)
{
    struct Case {
        const char* name;
        const char* stored;  // nullptr: no value
        PanelRect expected;
    } cases[] = {
        {"valid", "300,200,500,380", {300, 200, 500, 380}},
        {"too small", "40,50,60,60", {40, 50, 72, 82}},
        {"refused", "10,10,0,0", {128, 64, 256, 192}},
        {"missing", nullptr, {128, 64, 256, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "Missing" has to remove the value, as placing the window in the case before has written
        // one back.
        if (c.stored) ASSERT_TRUE(writeSetting(SettingsRoot::CurrentUser, kPainterKey, "SmallPlanPos", c.stored));
        else removeSetting(SettingsRoot::CurrentUser, kPainterKey, "SmallPlanPos");
        placeSmallPlan(p);
        WindowRect r = windowRect(p.smallPlanWindow);
        EXPECT_EQ(p.smallPlanRemembered.left, c.expected.left);
        EXPECT_EQ(p.smallPlanRemembered.top, c.expected.top);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        // A left edge of 128 marks the two default cases, which are checked by their corner only.
        // A new case with a stored left of 128 would skip the size checks too.
        if (c.expected.left != 128) {
            EXPECT_EQ(p.smallPlanRemembered.right, c.expected.right);
            EXPECT_EQ(p.smallPlanRemembered.bottom, c.expected.bottom);
            EXPECT_EQ(r.width(), c.expected.right - c.expected.left);
        }
        EXPECT_GE(p.smallPlanWidth, 32);
        EXPECT_GE(p.smallPlanHeight, 32);
        // the place is written back as it is now
        PanelRect stored;
        // What is read back is the corrected place, not the text stored at the start: "too small"
        // gives a right edge of 72, not 60.
        ASSERT_TRUE(readWindowPosition("SmallPlanPos", stored));
        EXPECT_EQ(stored.left, p.smallPlanRemembered.left);
        EXPECT_EQ(stored.right, p.smallPlanRemembered.right);
    }
}

// Showing the plan only arms its timer; the overview is drawn when the timer fires. The test calls
// the handler itself instead of waiting, and a finished drawing leaves the timer off.
TEST_F(PainterWindows, SmallPlanShowsTheWholeModelAndAClickMovesTheMainView)
{
    toggleSmallPlan(p);
    processEvents();
    ASSERT_TRUE(p.smallPlanShown);
    ASSERT_TRUE(windowVisible(p.smallPlanWindow));
    EXPECT_TRUE(p.settings.panels.plan);
    EXPECT_TRUE(timerArmed(p.smallPlanWindow, TIMER_SMALL_PLAN));
    smallPlanTimerFired(p);
    processEvents();
    EXPECT_FALSE(timerArmed(p.smallPlanWindow, TIMER_SMALL_PLAN));
    // References, so the checks after the click read the moved view and not a copy from before it.
    const PainterView& v = p.engine.view;
    const PainterModel& m = p.engine.model;
    ASSERT_GT(p.engine.overview.width, 0);
    EXPECT_EQ(p.engine.overview.width, v.oWidth);
    // the model and one unit fit with two pixels to spare
    EXPECT_LE((m.xRange + 1) * v.oScaleX, v.oWidth - 4 + 1e-9);
    // The 1e-9 only absorbs floating point rounding when the model fills the height exactly.
    EXPECT_LE((m.yRange + 1) * v.oScaleY, v.oHeight - 4 + 1e-9);
    EXPECT_LE(v.oxmin, m.xMin);
    EXPECT_GE(v.oxmax, m.xMax);
    // the window shows the overview with the main view outlined, and its title
    Surface shown;
    ASSERT_TRUE(grabWindow(p.smallPlanWindow, shown));
    EXPECT_EQ(shown.width, v.oWidth);
    EXPECT_NE(windowTitle(p.smallPlanWindow).find("Plan"), std::string::npos);

    // a click a quarter across re-centres the main view there
    int qx = v.oCx / 2, qy = v.oCy;
    // The expected centre is worked out before the click, while the overview's own centre and
    // scale are known. Pixel rows count downwards and north upwards, hence the minus. With oCx at
    // 100 the click is at 50, so east is ox - 50 / oScaleX, and north stays oy because qy is the
    // middle row.
    double east = (qx - v.oCx) / v.oScaleX + v.ox, north = v.oy - (qy - v.oCy) / v.oScaleY;
    simulateMouseDown(p.smallPlanWindow, MouseButton::Left, qx, qy);
    simulateMouseUp(p.smallPlanWindow, MouseButton::Left, qx, qy);
    processEvents();
    EXPECT_NEAR(v.cx, east, 1e-6);
    EXPECT_NEAR(v.cy, north, 1e-6);

    toggleSmallPlan(p);
    EXPECT_FALSE(p.smallPlanShown);
    EXPECT_FALSE(windowVisible(p.smallPlanWindow));
    EXPECT_FALSE(timerArmed(p.smallPlanWindow, TIMER_SMALL_PLAN));
}

// Open of a larger model with the small plan shown: the overview fits the new model at once,
// not the old one's ranges around the new centre (which left it showing only background).
TEST_F(PainterWindows, OpenWithTheSmallPlanShownFitsTheOverviewToTheNewModel)
{
    // The overview is drawn once for the old model first, so that there are old ranges which the
    // open must replace.
    toggleSmallPlan(p);
    smallPlanTimerFired(p);
    std::filesystem::create_directory(dir.file("other"));
    TerrainRequest req;
    req.columns = 60, req.rows = 50, req.spacing = 40;
    TerrainGrid g;
    std::string error;
    ASSERT_TRUE(makeTerrain(req, g, error)) << error;
    ASSERT_TRUE(writeBinaryPair(g, req, dir.file("other/wide.ut1"), error)) << error;
    // The answer is queued before the command, since the open takes its file name from the
    // scripted dialog while it runs.
    scriptDialogAnswers({DialogAnswer{true, dir.file("other/wide.ut1")}});
    ASSERT_TRUE(runPainterCommand(p, PC_OPEN));
    ASSERT_EQ(p.triangleFileName, "wide.ut1");
    // Draws the overview after the open; the checks below then hold its limits against the new
    // model on all four sides.
    smallPlanTimerFired(p);
    const PainterView& v = p.engine.view;
    const PainterModel& m = p.engine.model;
    EXPECT_LE(v.oxmin, m.xMin);
    EXPECT_GE(v.oxmax, m.xMax);
    EXPECT_LE(v.oymin, m.yMin);
    EXPECT_GE(v.oymax, m.yMax);
    EXPECT_LE((m.xRange + 1) * v.oScaleX, v.oWidth - 4 + 1e-9);
}

TEST_F(PainterWindows, SmallPlanTimerWaitsWhileThePlanIsBusy)
{
    toggleSmallPlan(p);
    // The flag is set by hand, with no drawing under way. While it is set the handler must leave
    // the timer armed; once it is cleared, the next call draws, stops the timer and clears the
    // redraw request.
    p.engine.view.busy = true;
    smallPlanTimerFired(p);
    EXPECT_TRUE(timerArmed(p.smallPlanWindow, TIMER_SMALL_PLAN));  // tried again shortly
    p.engine.view.busy = false;
    smallPlanTimerFired(p);
    EXPECT_FALSE(timerArmed(p.smallPlanWindow, TIMER_SMALL_PLAN));
    EXPECT_FALSE(p.engine.view.overviewRedrawWanted);
}

TEST_F(PainterWindows, PointerInformationOverTheModelAndOffIt)
{
    PainterModel& m = p.engine.model;
    const PainterView& v = p.engine.view;
    zoomOut(p.engine.view, m);  // room beside the model inside the window
    // the centroid of a triangle in the middle of the model
    int32_t t = m.nTriangles / 2;
    const TriangleRecord& r = m.triangles[t];
    double x = 0, y = 0;
    // The centroid is the mean of the three corners, summed a third at a time. It lies inside the
    // triangle, away from its edges.
    for (int k = 0; k < 3; ++k) x += m.points[r.vertex[k]].x / 3, y += m.points[r.vertex[k]].y / 3;
    int sx, sy;
    pixelOf(v, x, y, sx, sy);
    // Turns the whole pixel back into model coordinates, as the panel only gets the pixel. At a
    // scale of 0.5 pixels per unit, one pixel spans 2 units, enough to land in a neighbouring
    // triangle; so the triangle is looked up again below and t is not used for the expected text.
    double east = (sx - v.pixCx) / v.scaleX + v.cx, north = (v.pixCy - sy) / v.scaleY + v.cy;
    int32_t under = locateTriangle(m, east, north);
    ASSERT_GE(under, 0);
    double z = 0;
    ASSERT_TRUE(heightAt(m, under, east, north, z));
    char expected[512];
    // The text is compared as a whole, so the decimals, the double blanks and the line break all
    // count.
    snprintf(expected, sizeof expected, "at E %.3f  N %.3f\nTry %d Layer %d >   Level %.3f", east, north, under,
             m.triangles[under].layer, z);

    togglePointerInfo(p);
    EXPECT_TRUE(windowVisible(p.pointerInfoWindow));
    EXPECT_TRUE(p.settings.panels.info);
    updatePointerInfo(p, sx, sy);
    EXPECT_EQ(p.pointerInfoText, expected);
    // the same pixel again is not worked out again
    p.pointerInfoText = "kept";
    // The marker text survives only if the call returns without writing, which shows that the
    // pixel was recognised as the last one.
    updatePointerInfo(p, sx, sy);
    EXPECT_EQ(p.pointerInfoText, "kept");
    // a frozen and hidden layer is still reported
    p.engine.palette.frozen[m.triangles[under].layer] = p.engine.palette.hidden[m.triangles[under].layer] = true;
    // One pixel further on, because the same pixel would be skipped and the changed layer flags
    // never looked at. The coordinates differ there, so only the layer is searched for.
    updatePointerInfo(p, sx + 1, sy);
    EXPECT_NE(p.pointerInfoText.find("Layer " + std::to_string(m.triangles[under].layer)), std::string::npos);
    // beside the model
    int ox, oy;
    // Twenty units outside the lower left corner on both axes; the zoom out at the start makes
    // room for this point in the window.
    pixelOf(v, m.xMin - 20, m.yMin - 20, ox, oy);
    updatePointerInfo(p, ox, oy);
    EXPECT_EQ(p.pointerInfoText, "off model");
    // (0, 0) only forgets the position, so the same pixel is worked out again
    p.pointerInfoText = "kept";
    updatePointerInfo(p, 0, 0);
    EXPECT_EQ(p.pointerInfoText, "kept");
    updatePointerInfo(p, ox, oy);
    EXPECT_EQ(p.pointerInfoText, "off model");
    togglePointerInfo(p);
    EXPECT_FALSE(windowVisible(p.pointerInfoWindow));
}

// ---- Export ----------------------------------------------------------------------------------

namespace {

// Drops the first line, so two tables may differ there and still compare equal. Text without a
// line break comes back whole, as npos + 1 wraps to 0.
std::string rowsOf(const std::string& text) { return text.substr(text.find('\n') + 1); }

// A stand-in xdg-open that writes each argument it got on a line of `out`.
void standInOpener(const TempDir& d, const std::string& out)
{
    // The quoted "$@" keeps each argument in one piece, so a name with blanks gives one line and a
    // split name would give several. The output path stands in single quotes in the script and so
    // must not contain one itself.
    d.write("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + out + "'; done\n");
    // Without the execute bit the search along PATH would pass this file over.
    chmod(d.file("bin/xdg-open").c_str(), 0755);
}

// The editor runs as a process of its own, so the file may appear late. Looks every 10 ms, up to
// 1000 times, about ten seconds, and returns the first text that is not empty, or an empty string
// when the time is up.
std::string waitForFile(const std::string& path)
{
    for (int i = 0; i < 1000; ++i) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        if (!text.empty()) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

// Runs the batch program and waits for it. Gives its exit code, 127 if it could not be started, or
// -1 if it did not exit normally, such as when a signal ended it.
int runTramb(const std::vector<std::string>& args)
{
    std::string command = std::string(TS_BINARY_DIR) + "/bin/tramb";
    std::vector<char*> argv{command.data()};
    std::vector<std::string> copy = args;
    // execv wants writable char pointers, so they point into the copies. The loop must go by
    // reference: a copy per turn would leave dangling pointers. The list is complete before the
    // fork, which leaves the child nothing to do but exec.
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        // _exit ends the child without running the test program's exit handlers or flushing its
        // buffers a second time.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(PainterWindows, ExportWritesTheBatchRowsAndStartsTheEditorOnThatFile)
{
    std::string name = dir.file("my \"best\" hill.csv");
    std::string opened = dir.file("opened.txt");
    standInOpener(dir, opened);
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir.file("bin") + ":" + oldPath).c_str(), 1);

    EXPECT_FALSE(menuItemEnabled(p.mainWindow, MENU_OPEN_TABLE));
    scriptDialogAnswers({{true, name}});
    writeVolumeTableText(p);
    ASSERT_FALSE(recordedDialogs().empty());
    EXPECT_EQ(recordedDialogs().back().text, dir.file("hill.csv"));  // the job's name proposed
    EXPECT_EQ(recordedDialogs().back().title, "Corvanis: Volume table file name(Save)");  // not the parameters'

    EXPECT_TRUE(p.tableWritten);
    EXPECT_EQ(p.tableFile, name);
    EXPECT_TRUE(menuItemEnabled(p.mainWindow, MENU_OPEN_TABLE));
    EXPECT_TRUE(recordedMessages().empty());

    // the same rows as the batch run writes
    // a copy of the job, as the open model is locked against a second painter
    std::filesystem::create_directories(dir.file("copy"));
    // Not every file of the job has to exist, so only those present are copied.
    for (const char* f : {"hill.ut1", "hill.up1", "hill.ub1"})
        if (std::filesystem::exists(dir.file(f))) std::filesystem::copy_file(dir.file(f), dir.file(std::string("copy/") + f));
    std::string batch = dir.file("batch.csv");
    ASSERT_EQ(runTramb({"--volumes", batch, dir.file("copy/hill.ut1")}), 0);
    std::ifstream a(name), b(batch);
    std::string ours((std::istreambuf_iterator<char>(a)), {}), theirs((std::istreambuf_iterator<char>(b)), {});
    // Without this, two empty tables would compare equal and prove nothing.
    ASSERT_FALSE(rowsOf(theirs).empty());
    EXPECT_EQ(rowsOf(ours), rowsOf(theirs));

    // the editor gets the name as its one argument, quote and blanks and all
    openWrittenTable(p);
    EXPECT_EQ(waitForFile(opened), name + "\n");
    setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(PainterWindows, ExportThatCannotBeWrittenIsReportedAndLeavesTheEditorGreyed)
{
    std::string opened = dir.file("opened.txt");
    standInOpener(dir, opened);
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir.file("bin") + ":" + oldPath).c_str(), 1);

    // a table written before is forgotten by the next export
    scriptDialogAnswers({{true, dir.file("good.csv")}});
    writeVolumeTableText(p);
    ASSERT_TRUE(p.tableWritten);

    // The folder is never created, so the file cannot be opened for writing.
    std::string target = dir.file("no such folder/table.csv");
    scriptDialogAnswers({{true, target}});
    writeVolumeTableText(p);
    EXPECT_FALSE(p.tableWritten);
    EXPECT_TRUE(p.tableFile.empty());
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].kind, MsgKind::Error);
    EXPECT_EQ(recordedMessages()[0].text, "Cannot write the volume table <" + target + ">");
    EXPECT_FALSE(menuItemEnabled(p.mainWindow, MENU_OPEN_TABLE));
    openWrittenTable(p);  // as the greyed item would: nothing starts
    // Gives a wrongly started editor time to write its file, since its absence right after the
    // call would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(opened));

    // a cancelled dialog writes nothing and leaves the item greyed
    clearRecordedMessages();
    scriptDialogAnswers({{false, ""}});
    writeVolumeTableText(p);
    EXPECT_FALSE(p.tableWritten);
    EXPECT_TRUE(recordedMessages().empty());
    EXPECT_FALSE(menuItemEnabled(p.mainWindow, MENU_OPEN_TABLE));
    setenv("PATH", oldPath.c_str(), 1);
}

// Only the command is built here; nothing is started. "With" holds an executable xdg-open, which
// wins although both variables are set. "Without" is empty, so VISUAL comes next, then EDITOR, and
// with neither the command is empty. "emacs -nw" is split at its blank into program and option,
// but the file name with its blank and quote stays one argument.
TEST(EditorCommand, XdgOpenFirstThenTheEditorVariablesWithTheFileAsOneArgument)
{
    TempDir d;
    d.write("with/xdg-open", "#!/bin/sh\n");
    chmod(d.file("with/xdg-open").c_str(), 0755);
    std::filesystem::create_directories(d.file("without"));
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    struct Case {
        const char* name;
        std::string path;
        const char *visual, *editor;
        std::vector<std::string> expected;
    } cases[] = {
        {"xdg-open", d.file("with"), "vi", "nano", {"xdg-open", "a b\".csv"}},
        {"visual", d.file("without"), "emacs -nw", "nano", {"emacs", "-nw", "a b\".csv"}},
        {"editor", d.file("without"), nullptr, "nano", {"nano", "a b\".csv"}},
        {"none", d.file("without"), nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PATH is replaced here, not extended, so an installed xdg-open cannot turn up in the
        // "without" cases.
        setenv("PATH", c.path.c_str(), 1);
        if (c.visual) setenv("VISUAL", c.visual, 1); else unsetenv("VISUAL");
        if (c.editor) setenv("EDITOR", c.editor, 1); else unsetenv("EDITOR");
        EXPECT_EQ(editorCommand("a b\".csv"), c.expected);
    }
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("VISUAL");
    unsetenv("EDITOR");
}

TEST_F(PainterWindows, ResizingTheSmallPlanShowsTheWholeModelAroundTheSameCentre)
{
    toggleSmallPlan(p);
    processEvents();
    PainterView& v = p.engine.view;
    // Zooming in first makes the main view smaller than the full one; otherwise the size checks
    // after the resize would hold without anything having happened.
    zoomIn(v, p.engine.model);
    ASSERT_LT(v.w, v.fullW);
    // Copied by value, as v is a reference and changes with the resize.
    double cx = v.cx, cy = v.cy;
    WindowRect r = windowRect(p.smallPlanWindow);
    setWindowPlacement(p.smallPlanWindow, {r.left, r.top, r.left + 200, r.top + 170});
    processEvents();
    EXPECT_EQ(v.w, v.fullW);
    EXPECT_EQ(v.h, v.fullH);
    EXPECT_DOUBLE_EQ(v.cx, cx);
    EXPECT_DOUBLE_EQ(v.cy, cy);
    int cw, ch;
    // The overview fills the inside of the window, so it is compared with the client size and not
    // with the 200 by 170 set for the window.
    clientSize(p.smallPlanWindow, cw, ch);
    EXPECT_EQ(v.oWidth, cw);
    EXPECT_EQ(v.oCx, cw / 2);
    // the next drawing makes an overview of the new size
    smallPlanTimerFired(p);
    EXPECT_EQ(p.engine.overview.width, cw);
    EXPECT_EQ(p.engine.overview.height, ch);
}

TEST_F(PainterWindows, TheSmallPlanAndPointerInformationOutliveALanguageSwitch)
{
    PainterLanguageHooks hooks;
    // The hooks stand in for the painter's own: one makes the panels again, the other restores
    // their flags and shows those that were open.
    hooks.createPanels = [this] { createPanels(p); };
    hooks.endMenuSwap = [this] {
        restorePanelFlags(p);
        showPanels(p, true);
    };
    p.language.hooks = hooks;
    toggleSmallPlan(p);
    togglePointerInfo(p);
    processEvents();
    ASSERT_TRUE(switchLanguage(p.language, 5));
    processEvents();
    EXPECT_TRUE(p.smallPlanShown);
    ASSERT_NE(p.smallPlanWindow, nullptr);
    EXPECT_TRUE(windowVisible(p.smallPlanWindow));
    // The timer has to be armed again after the switch, or the plan would stay undrawn.
    EXPECT_TRUE(timerArmed(p.smallPlanWindow, TIMER_SMALL_PLAN));
    EXPECT_TRUE(p.pointerInfoShown);
    EXPECT_TRUE(windowVisible(p.pointerInfoWindow));
    EXPECT_EQ(windowTitle(p.pointerInfoWindow), moduleString(475));
    // Makes sure the switch really changed the text; with the same title in both languages the
    // check above would pass for a window that was never renamed.
    EXPECT_NE(moduleString(475), "Corvanis: Pointer Info");
    // The hooks hold a pointer to this test object, so they are cleared before it goes away.
    p.language.hooks = {};
}
