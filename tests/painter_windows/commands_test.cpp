// SPDX-License-Identifier: GPL-3.0-or-later
// The file, section, help, reset and language commands of the main window.
#include <filesystem>

#include "painter/language.h"
#include "painter_window_fixture.h"
#include "platform/gui/menus.h"
#include "platform/gui/panels.h"

// Command 182 saves and 187 abandons. The backups must match the working files byte for byte, so
// the model's triangles are flushed to hill.ut1 before the two are compared.
TEST_F(PainterWindow, SaveWritesTheBackupPairAndMovesTheBaseline)
{
    key('y');
    click(p.clientWidth / 2, p.clientHeight / 2);
    ASSERT_TRUE(p.engine.model.modified);
    sendCommand(w, 182);
    EXPECT_FALSE(p.engine.model.modified);
    EXPECT_TRUE(said("Saved <hill.uu1> as triangles"));
    flushTriangles(p.engine.model);
    EXPECT_EQ(dir.read("hill.uu1"), dir.read("hill.ut1"));
    EXPECT_EQ(dir.read("hill.uo1"), dir.read("hill.up1"));
    // abandoning now goes back to the saved layers, not to those of the start
    std::string saved = dir.read("hill.ut1");
    // The scripted yes confirms the abandon; what it puts back is the state of the last save.
    scriptDialogAnswers({DialogAnswer{true}});
    sendCommand(w, 187);
    EXPECT_EQ(dir.read("hill.ut1"), saved);
}

TEST_F(PainterWindow, SaveAsTakesTwoNamesWithTheirLetters)
{
    scriptDialogAnswers({DialogAnswer{true, dir.file("copy.xx1")}, DialogAnswer{true, dir.file("copy.yy1")}});
    sendCommand(w, 183);
    EXPECT_TRUE(std::filesystem::exists(dir.file("copy.ut1")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("copy.up1")));
    EXPECT_EQ(dir.read("copy.up1"), dir.read("hill.up1"));
    // each dialog its own one-line title
    std::vector<std::string> titles;
    for (const RecordedDialog& d : recordedDialogs())
        if (d.kind == DialogKind::SaveFile) titles.push_back(d.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Corvanis: Triangle file name", "Corvanis: Points file name"}));
    // a cancelled second dialog writes nothing
    scriptDialogAnswers({DialogAnswer{true, dir.file("other.ut1")}, DialogAnswer{false}});
    sendCommand(w, 183);
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.ut1")));
}

TEST_F(PainterWindow, ParametersAreSavedWhereChosenAndReadBack)
{
    int layer = p.engine.palette.currentLayer;
    key('e');  // the current layer frozen
    key('t');  // triangle edges off
    ASSERT_TRUE(p.engine.palette.frozen[layer]);
    ASSERT_FALSE(p.engine.view.options.triangleEdges);
    scriptDialogAnswers({DialogAnswer{true, dir.file("mine.ot1")}});
    sendCommand(w, 890);
    ASSERT_TRUE(std::filesystem::exists(dir.file("mine.ot1")));
    // The plus key works on the current layer, so the layer frozen above is selected again first.
    p.engine.palette.currentLayer = layer;
    key('+');  // thawed again
    // Without this the check after loading could pass on the old flag instead of on what the file
    // held.
    ASSERT_FALSE(p.engine.palette.frozen[layer]);
    scriptDialogAnswers({DialogAnswer{true, dir.file("mine.ot1")}});
    sendCommand(w, 891);
    EXPECT_TRUE(p.engine.palette.frozen[layer]);
    // the panels are refreshed after a load: the display options start again, whatever the file held
    EXPECT_TRUE(p.engine.view.options.triangleEdges);
}

TEST_F(PainterWindow, SectionDrawsItsMarksIntoThePlan)
{
    auto count = [&](Colour c) {
        return std::count(p.engine.plan.pixels.begin(), p.engine.plan.pixels.end(), c);
    };
    // The plan may hold both colours already, so the counts before the command serve as the base
    // for the comparison.
    auto blue = count(rgb(0, 0, 255)), red = count(rgb(255, 0, 0));  // red: the breakline
    sendCommand(w, 801);
    EXPECT_GT(count(rgb(0, 0, 255)), blue + 50);  // the circles
    EXPECT_GT(count(rgb(255, 0, 0)), red + 50);   // the line between them
    // The marks must be in the plan bitmap itself, not only painted on the window, or the next
    // repaint would lose them.
    EXPECT_EQ(shown().pixels, p.engine.plan.pixels);
    EXPECT_NE(dir.read("Corvanis.txt").find("get section\n"), std::string::npos);
}

TEST_F(PainterWindow, HelpCommandsShowTheirStrings)
{
    struct Case {
        int command;
        const char* part;
    } cases[] = {{427, "Version 3.01"}, {425, "Filing"}, {426, "Accelerator Keys"}, {499, "Where layers are stored"}};
    for (const Case& c : cases) {
        // Cleared for each command, so that a text can only have come from the command just sent.
        clearRecordedMessages();
        clearRecordedDialogs();
        sendCommand(w, c.command);
        EXPECT_TRUE(said(c.part)) << c.command;
    }
}

TEST_F(PainterWindow, ResetPanelPositionsWritesTheRefusedRectangles)
{
    p.panelShown[PANEL_LEGEND] = true;
    p.engine.view.options.triangleEdges = false;
    sendCommand(w, 207);
    std::string settings = dir.read("config/Orvel Software/registry.ini");
    for (const char* v : {"AxisPos=\"0,0,0,0\"", "DepthCtlPos=\"10,10,0,0\"", "DepthTablePos=\"20,20,0,0\"",
                          "AreaTablePos=\"30,30,0,0\"", "VolumeTablePos=\"40,40,0,0\"", "LayerNamesPos=\"50,50,0,0\"",
                          "SmallPlanPos=\"60,60,0,0\""})
        EXPECT_NE(settings.find(v), std::string::npos) << v;
    EXPECT_FALSE(p.panelShown[PANEL_LEGEND]);
    EXPECT_TRUE(p.panelShown[PANEL_PALETTE_STRIP]);
    EXPECT_TRUE(p.panelShown[PANEL_FLOAT_TOOL]);
    EXPECT_TRUE(p.engine.view.options.triangleEdges);
}

TEST_F(PainterWindow, LanguageCommandSwapsTheMenusAndTicksTheItem)
{
    sendCommand(w, 3005);
    EXPECT_EQ(p.language.languageIndex, 5);
    openMenuPopup(w, 5);
    EXPECT_TRUE(menuItemChecked(w, 3005));
    EXPECT_FALSE(menuItemChecked(w, 3003));
    EXPECT_TRUE(windowVisible(w));
    EXPECT_FALSE(p.engine.view.busy);
    // the plan is drawn again once the swap is over
    long draws = p.drawPlanCount;
    settle();
    EXPECT_EQ(p.drawPlanCount, draws + 1);
    sendCommand(w, 3003);
    EXPECT_EQ(p.language.languageIndex, 3);
    finalCleanup(p);
    EXPECT_NE(dir.read("config/Orvel Software/registry.ini").find("Language=3"), std::string::npos);
}

// The layer file commands trace the name they read or wrote, and a dialog answered with
// Cancel traces nothing, not the name of the command before it.
TEST_F(PainterWindow, LayerFileCommandsTraceOnlyAChosenName)
{
    sendCommand(w, 228);  // Layer Names
    settle();
    Panel* names = p.panels[PANEL_LAYER_NAMES];
    ASSERT_NE(names, nullptr);
    auto outputs = [&] {
        std::string trace = dir.read("Corvanis.txt");
        size_t n = 0;
        for (size_t at = trace.find("\noutput <"); at != std::string::npos; at = trace.find("\noutput <", at + 1)) ++n;
        return n;
    };
    std::string saved = dir.file("names.ol1");
    scriptDialogAnswers({DialogAnswer{true, saved}});
    ASSERT_TRUE(clickControl(names, 882));  // save under a chosen name
    ASSERT_EQ(outputs(), 1u);
    EXPECT_NE(dir.read("Corvanis.txt").find("\noutput <" + saved + "> layer names\n"), std::string::npos);
    for (int command : {881, 880, 883, 882}) {
        SCOPED_TRACE(command);
        scriptDialogAnswers({DialogAnswer{false}});
        ASSERT_TRUE(clickControl(names, command));
        EXPECT_EQ(outputs(), 1u);
    }
}
