// SPDX-License-Identifier: GPL-3.0-or-later
// The command table driven by id: file commands with scripted dialogs, motion steps, toggles,
// language, menu state.
#include "tests/viewer_windows/windows_fixture.h"

#include <cmath>
#include <filesystem>
#include <regex>
#include <set>

#include "platform/core/settings.h"
#include "platform/core/strings.h"
#include "platform/gui/menus.h"
#include "platform/gui/panels.h"
#include "viewer/view_file.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/motion_commands.h"
#include "viewer/windows/viewer_panels.h"

namespace {

// Walks the menu tree depth first, adding an item's own id before those of its submenu. Items
// without a positive id add nothing themselves but are still descended into, and an id that occurs
// twice counts once.
void collectIds(const std::vector<MenuItem>& items, std::set<int>& ids)
{
    for (const MenuItem& item : items) {
        if (item.id > 0) ids.insert(item.id);
        collectIds(item.items, ids);
    }
}

}  // namespace

TEST_F(ViewerWindows, EveryMenuCommandHasOneRowInTheTable)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    const Menu* menu = findMenu(v->language.module.resources, "SCENORMENU");
    ASSERT_NE(menu, nullptr);
    std::set<int> ids;
    collectIds(menu->items, ids);
    ids.erase(1155);  // the bar's Stop item has no handler
    std::set<int> rows;
    // insert reports false in second for an id already present, so this loop also catches two rows
    // with the same id.
    for (int i = 0; i < kCommandCount; ++i) EXPECT_TRUE(rows.insert(kCommandTable[i].id).second) << kCommandTable[i].id;
    for (int id : ids) EXPECT_TRUE(rows.count(id)) << "menu command without a row: " << id;
    // These ids need a row whether or not the menu lists them.
    for (int id : {1089, 1162, 1086, 1087, 1088}) EXPECT_TRUE(rows.count(id)) << id;
    // An id without a row is reported as false.
    EXPECT_FALSE(runCommand(*v, 1155));
}

// The rows with a handler come first, the rows that only show a state last.
TEST(ViewerCommandTable, HandlersComeFirst)
{
    for (int i = 0; i < kCommandRowCount; ++i) EXPECT_EQ(kCommandTable[i].handler != nullptr, i < kCommandCount) << i;
}

// A tick or greying rule whose item is in no bar entry would never show: each rule's item is in
// the menu, and opening its entry sets the item as the rule says.
TEST_F(ViewerWindows, EveryMenuRuleHasItsItemInTheMenu)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    const Menu* menu = findMenu(v->language.module.resources, "SCENORMENU");
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < kCommandRowCount; ++i) {
        const CommandRow& row = kCommandTable[i];
        if (!row.rule.checked && !row.rule.enabled) continue;
        SCOPED_TRACE(row.id);
        int position = -1;
        for (size_t k = 0; k < menu->items.size(); ++k)
            if (menu->items[k].id == row.id || findMenuItem(menu->items[k].items, row.id)) position = int(k);
        ASSERT_GE(position, 0);
        openMenuPopup(v->mainWindow, position);
        if (row.rule.checked) EXPECT_EQ(menuItemChecked(v->mainWindow, row.id), row.rule.checked(*v, row.id));
        if (row.rule.enabled) EXPECT_EQ(menuItemEnabled(v->mainWindow, row.id), row.rule.enabled(*v, row.id));
    }
}

TEST_F(ViewerWindows, TowardsTwiceMovesTwoStepsAlongTheLineOfSightAndSaveViewWritesIt)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    // A copy, unlike the reference c below, which follows the camera.
    Camera before = v->settings.camera;
    command(1007);
    command(1007);
    const Camera& c = v->settings.camera;
    // Taken after both moves, which works only as long as a move changes neither the direction of
    // view nor the step length.
    Vec3 step = lineOfSightStep(v->settings);
    EXPECT_NEAR(c.eyeX, before.eyeX + 2 * step.x, 1e-9);
    EXPECT_NEAR(c.eyeY, before.eyeY + 2 * step.y, 1e-9);
    EXPECT_NEAR(c.eyeZ, before.eyeZ + 2 * step.z, 1e-9);
    // The step has length moveStep in the exaggerated space, so z is scaled by exag before
    // squaring: with an exag of 2 a z part of 3 counts as 6.
    EXPECT_NEAR(std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z * c.exag * c.exag),
                v->settings.moveStep, 1e-12);

    // The answer has to be queued before the command runs, since the dialog opens inside it.
    scriptDialogAnswers({DialogAnswer{true, work.file("v.uv1")}});
    command(1111);
    std::string saved = work.read("v.uv1");
    char line[80];
    // The camera holds coordinates relative to the model's offset, while the file holds absolute
    // ones: an eyeX of 10 with an offset of 1000 is written as 1010.0000.
    snprintf(line, sizeof line, "eyeX   %.4f\n", c.eyeX + v->store.offsetEast);
    EXPECT_NE(saved.find(line), std::string::npos) << saved;
    EXPECT_EQ(v->job.viewFileName, work.file("v.uv1"));
}

TEST_F(ViewerWindows, SaveViewRefusesAnotherExtensionAndWritesNothing)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    // The dialog itself accepts the name; the command has to refuse it afterwards, before it opens
    // the file for writing.
    scriptDialogAnswers({DialogAnswer{true, work.file("v.txt")}});
    command(1111);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Scenor: Error: " + work.file("v.txt") + ": You must use the extension .UVx");
    EXPECT_FALSE(std::ifstream(work.file("v.txt")).good());
    // the dialog started at the job's view file
    ASSERT_FALSE(recordedDialogs().empty());
    EXPECT_EQ(recordedDialogs().back().text, work.file("hill.uv1"));
}

TEST_F(ViewerWindows, OpenLoadsTheChosenTextModelItselfAndClearsTheTrail)
{
    makeModel();
    TerrainRequest req;
    // 12 columns by 9 rows make the 108 points that the store and the window title must show
    // later.
    req.columns = 12;
    req.rows = 9;
    TerrainGrid grid;
    std::string error;
    ASSERT_TRUE(makeTerrain(req, grid, error));
    ASSERT_TRUE(writeCmModel(grid, work.file("dale.cm1"), error)) << error;
    ASSERT_TRUE(start("hill.ut1"));
    // Gives the trail a position away from the start, so there is something old to clear.
    command(1007);
    ASSERT_GT(v->plan.trail.count, 0);
    scriptDialogAnswers({DialogAnswer{true, work.file("dale.cm1")}});
    command(1152);
    // The text after << is evaluated only when the check fails, and then the list has a first
    // entry.
    EXPECT_TRUE(messages().empty()) << messages()[0];
    EXPECT_EQ(v->store.format, ModelFormat::Cm);
    EXPECT_EQ(v->store.nPoints, 12 * 9);
    EXPECT_EQ(v->job.triangleFileName, work.file("dale.cm1"));
    EXPECT_EQ(v->job.jobName, "dale");
    // the old model's positions are gone: what is left is where the eye now stands
    ASSERT_GT(v->plan.trail.count, 0);
    for (int i = 0; i < v->plan.trail.count; ++i) {
        EXPECT_EQ(v->plan.trail.positions[size_t(i)].x, v->settings.camera.eyeX) << i;
        EXPECT_EQ(v->plan.trail.positions[size_t(i)].y, v->settings.camera.eyeY) << i;
    }
    EXPECT_NE(windowTitle(v->mainWindow).find("- dale.cm1 [108 points"), std::string::npos);
    // the old job's parameters were written before the new one came
    EXPECT_FALSE(work.read("hill.uh1").empty());
}

// what one job's file turned off carried into the next job whose file does not say
TEST_F(ViewerWindows, OpenGetParametersAndLanguageStartFromTheViewDefaults)
{
    makeModel();
    makeModel("dale.ut1", 12, 9);  // a job without a parameter file of its own
    ASSERT_TRUE(start("hill.ut1"));
    work.write("plain.uh1", "<?xml version=\"1.0\" ?>\n<orvel_scenor_parameter>\n</orvel_scenor_parameter>\n");
    struct Row {
        const char* name;
        int command;
        std::string answer;
    };
    const Row rows[] = {{"get parameters", 1043, work.file("plain.uh1")},
                        {"open", 1152, work.file("dale.ut1")},
                        {"language", 3000, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        v->print = {false, false, false};
        v->plan.showTrail = false;
        v->flightRecords.resize(3);
        v->motion.playedFrame = 2;
        if (!r.answer.empty()) scriptDialogAnswers({DialogAnswer{true, r.answer}});
        command(r.command);
        EXPECT_TRUE(v->print.title && v->print.logo && v->print.userLogo);
        EXPECT_TRUE(v->plan.showTrail);
        EXPECT_TRUE(v->flightRecords.empty());
        EXPECT_EQ(v->motion.playedFrame, 0);
    }
}

// after a drop the Parameters panel kept the old model's eye, and its Apply sent the eye there
TEST_F(ViewerWindows, ADroppedModelRefillsTheParametersPanel)
{
    makeModel();
    makeModel("far.ut1", 12, 9);
    ASSERT_TRUE(start("hill.ut1"));
    command(1022);
    Panel* parameters = viewerPanel(*v, ViewerPanel::Parameters);
    ASSERT_NE(parameters, nullptr);
    v->settings.camera.eyeX += 5000;  // moved far from where the next model's view puts it
    fillParametersPanel(*v, true);
    dropFiles(*v, {work.file("far.ut1")});
    ASSERT_EQ(v->job.triangleFileName, work.file("far.ut1"));
    const double eyeX = v->settings.camera.eyeX, eyeY = v->settings.camera.eyeY;
    ASSERT_TRUE(clickControl(parameters, 101));  // Apply
    settle();
    EXPECT_NEAR(v->settings.camera.eyeX, eyeX, 0.01);
    EXPECT_NEAR(v->settings.camera.eyeY, eyeY, 0.01);
}

// the parameter file that could not be written was lost without a word
TEST_F(ViewerWindows, AnUnwritableParameterFileIsSaidOnce)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    std::filesystem::remove(work.file("hill.uh1"));
    std::filesystem::create_directory(work.file("hill.uh1"));  // in the way of the file
    clearRecordedMessages();
    EXPECT_FALSE(writeJobParameterFile(*v));
    EXPECT_FALSE(writeJobParameterFile(*v));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("Cannot write the parameter file <"), std::string::npos) << messages()[0];
    std::filesystem::remove(work.file("hill.uh1"));
    EXPECT_TRUE(writeJobParameterFile(*v));
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(ViewerWindows, FeatureTogglesFlipTheirSwitch)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    struct Row {
        int id;
        // A pointer to member lets a row name its switch, so one loop can read the flag before and
        // after the command.
        bool DisplaySwitches::*flag;
    };
    const Row rows[] = {{1082, &DisplaySwitches::brk},   {1083, &DisplaySwitches::edge},
                        {1084, &DisplaySwitches::grid},  {1085, &DisplaySwitches::cont},
                        {1086, &DisplaySwitches::ridge}, {1087, &DisplaySwitches::stream},
                        {1088, &DisplaySwitches::flow}};
    for (const Row& r : rows) {
        bool was = v->settings.show.*r.flag;
        command(r.id);
        EXPECT_EQ(v->settings.show.*r.flag, !was) << r.id;
        // No redraw may be left waiting once the command has returned.
        EXPECT_FALSE(v->redrawPending) << r.id;
    }
}

TEST_F(ViewerWindows, UndoFlightIsGreyedUntilAPositionIsRecorded)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    // The item states are read after the popup has been opened, and it is opened again after the
    // command, as a user would see them.
    openMenuPopup(v->mainWindow, 3);
    EXPECT_FALSE(menuItemEnabled(v->mainWindow, 1136));
    EXPECT_FALSE(menuItemChecked(v->mainWindow, 1133));
    // Turning recording on is enough to enable the undo item: no move is needed first.
    command(1133);
    openMenuPopup(v->mainWindow, 3);
    EXPECT_TRUE(menuItemEnabled(v->mainWindow, 1136));
    EXPECT_TRUE(menuItemChecked(v->mainWindow, 1133));
    // with a recorded flight the title counts flights, from the next idle round on
    command(1007);
    EXPECT_NE(windowTitle(v->mainWindow).find("] 1 flights "), std::string::npos) << windowTitle(v->mainWindow);
}

TEST_F(ViewerWindows, LanguageCommandInstallsTheModuleAndKeepsShownPanelsDocked)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1001);  // the Move panel
    Panel* move = viewerPanel(*v, ViewerPanel::Move);
    ASSERT_NE(move, nullptr);
    movePanel(move, 123, 77);  // dragged away: the language change docks it again
    // Lets the move take effect before the language changes, so the docked position checked below
    // cannot be just the old one.
    processEvents();

    command(3005);
    EXPECT_EQ(menuBarText(v->mainWindow, 0), "&Datei");
    openMenuPopup(v->mainWindow, 5);
    EXPECT_TRUE(menuItemChecked(v->mainWindow, 3005));
    EXPECT_FALSE(menuItemChecked(v->mainWindow, 3000));
    std::string stored;
    // Command 3005 is stored as the text 5, and its menu item takes the check mark from 3000.
    ASSERT_TRUE(readSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software\\Scenor", "Language", 256, stored));
    EXPECT_EQ(stored, "5");
    // The panel is looked up again instead of using the pointer from before the language change,
    // which need not still be the current panel.
    Panel* again = viewerPanel(*v, ViewerPanel::Move);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(panelVisible(again));
    WindowRect after = panelRect(again);
    // docked at the main window's top right, 2 pixels in and 40 down
    WindowRect main = windowRect(v->mainWindow);
    EXPECT_EQ(after.right, main.right - 2);
    EXPECT_EQ(after.top, main.top + 40);
    // Only panels that were shown come back; this one was never opened here.
    EXPECT_FALSE(panelVisible(viewerPanel(*v, ViewerPanel::Layers)));
    EXPECT_EQ(windowTitle(v->planWindow), moduleString(2030));
}

TEST_F(ViewerWindows, HelpAndAboutShowTheirTextsUnderScenorw)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1170);
    command(1171);
    ASSERT_EQ(recordedMessages().size(), 2u);
    EXPECT_EQ(recordedMessages()[0].title, "Scenorw");
    EXPECT_EQ(recordedMessages()[0].icon, MsgIcon::Exclamation);
    // rfind with position 0 can match only at the start, so this checks the beginning and leaves
    // the rest of the text free.
    EXPECT_EQ(recordedMessages()[0].text.rfind("Scenorw Version 2.10", 0), 0u);
    EXPECT_EQ(recordedMessages()[1].text.rfind("Scenor Windows Version 2.10", 0), 0u);
}

TEST_F(ViewerWindows, ResetExtentLooksStraightDownBeyondTheSteepestExaggeration)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    struct Row {
        double exag, pitch;
    };
    // With an exag of 1 the view looks down by the arcsine of 0.3, about 17.5 degrees; with 5 it
    // looks straight down. The factor turns radians into degrees. An arcsine of more than 1 would
    // be NaN, hence the check that the eye's height is finite.
    for (Row r : {Row{1, -std::asin(0.3) * 57.29577951308232}, Row{5, -90}}) {
        v->settings.camera.exag = r.exag;
        command(1161);
        EXPECT_NEAR(v->settings.camera.pitch, r.pitch, 1e-9) << r.exag;
        EXPECT_TRUE(std::isfinite(v->settings.camera.eyeZ));
    }
}

TEST_F(ViewerWindows, EveryCommandRunsWithAndWithoutAModel)
{
    makeModel();
    // The empty command line runs the whole table with no model, the second round with one loaded.
    for (const char* commandLine : {"", "hill.ut1"}) {
        ASSERT_TRUE(start(commandLine)) << commandLine;
        // dialogs answer Cancel, message boxes OK; Exit last
        for (int i = 0; i < kCommandCount; ++i) {
            int id = kCommandTable[i].id;
            // Exit destroys the main window, which the commands after it in the table still need.
            if (id == 1040) continue;
            command(id);
            ASSERT_NE(v->mainWindow, nullptr) << id;
        }
        command(1040);
        EXPECT_EQ(v->mainWindow, nullptr);
        EXPECT_EQ(v->planWindow, nullptr);
        // Drops the closed viewer's state, so the second round starts without anything from the
        // first.
        v.reset();
    }
}

TEST_F(ViewerWindows, SavedAndReadBackViewAndParameterFilesRestoreTheirSettings)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    // a view saved, the view changed, the saved one got back
    command(1007);
    Camera saved = v->settings.camera;
    scriptDialogAnswers({DialogAnswer{true, work.file("keep.uv1")}});
    command(1111);
    // Two moves that change the height; without a real difference the read-back below would prove
    // nothing.
    command(1003);
    command(1003);
    EXPECT_NE(v->settings.camera.eyeZ, saved.eyeZ);
    scriptDialogAnswers({DialogAnswer{true, work.file("keep.uv1")}});
    command(1112);
    // The tolerance allows for rounding in the file: a coordinate written with four decimals, as
    // eyeX is, can be off by up to 0.00005.
    EXPECT_NEAR(v->settings.camera.eyeZ, saved.eyeZ, 1e-4);
    EXPECT_NEAR(v->settings.camera.eyeX, saved.eyeX, 1e-4);
    EXPECT_EQ(v->job.viewFileName, work.file("keep.uv1"));

    // the parameters saved with edges on, edges switched off, the file read back
    command(1083);
    // The toggle flips whatever was set, so the test stops here if the edges did not start
    // switched off.
    ASSERT_TRUE(v->settings.show.edge);
    scriptDialogAnswers({DialogAnswer{true, work.file("keep.uh1")}});
    command(1044);
    EXPECT_NE(work.read("keep.uh1").find("edges=\"true\""), std::string::npos);
    command(1083);
    ASSERT_FALSE(v->settings.show.edge);
    scriptDialogAnswers({DialogAnswer{true, work.file("keep.uh1")}});
    command(1043);
    EXPECT_TRUE(v->settings.show.edge);
    // the loaded model is still the one the job names
    EXPECT_EQ(v->job.triangleFileName, "hill.ut1");
    EXPECT_GT(v->store.nViewTriangles, 0);
}

TEST_F(ViewerWindows, WithoutTheDefaultViewOnLoadTheModelsViewFileIsRead)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1007);
    // Saved under the model's own base name, because loading hill.ut1 looks for hill.uv1.
    scriptDialogAnswers({DialogAnswer{true, work.file("hill.uv1")}});
    command(1111);
    Camera saved = v->settings.camera;
    // A toggle too: the default view on load is on after the start, and this turns it off.
    command(1025);
    ASSERT_FALSE(v->settings.defaultViewOnLoad);
    // Moves the camera away from the saved view, so the match below can come only from the view
    // file read during the load.
    command(1161);
    scriptDialogAnswers({DialogAnswer{true, work.file("hill.ut1")}});
    command(1152);
    EXPECT_NEAR(v->settings.camera.eyeX, saved.eyeX, 1e-4);
    EXPECT_NEAR(v->settings.camera.eyeZ, saved.eyeZ, 1e-4);
}
