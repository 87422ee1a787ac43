// SPDX-License-Identifier: GPL-3.0-or-later
// The windowed start: title, trace lines, job fields of the loaded file, a plain start.
#include "tests/viewer_windows/windows_fixture.h"

#include <regex>

#include "platform/core/settings.h"
#include "platform/gui/menus.h"

// Runs the viewer in-process under the ViewerWindows fixture with several command lines and checks
// what a user or the log would show: window titles, recorded messages, job fields, trace text and
// the parameter file. Each test puts its model, oldjob.dat and settings in place before start(),
// because that call builds a fresh ViewerState and runs the start steps at once. Where the model
// or its title matters, settle() lets the idle work finish before the checks. trace() reads the
// log in the work directory, so it still answers after closeViewer() has dropped the state.
TEST_F(ViewerWindows, StartTitlesTheWindowWithTheModelsCountsAndTraces)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    ASSERT_NE(v->mainWindow, nullptr);
    ASSERT_NE(v->planWindow, nullptr);
    settle();
    // The grid has 29 x 19 = 551 cells, hence 1102 triangles; the closing number may be any value
    // with three decimals.
    std::string title = windowTitle(v->mainWindow);
    // 30 x 20 grid points plus the three reserved records; two triangles a cell
    std::regex form(R"(Scenor V2\.10 - hill\.ut1 \[603 points, 1102 triangles\] \d+\.\d{3})");
    EXPECT_TRUE(std::regex_match(title, form)) << title;
    EXPECT_EQ(windowTitle(v->planWindow), "Scenor - Plan View");
    EXPECT_TRUE(windowHasMenu(v->mainWindow));
    EXPECT_EQ(menuBarText(v->mainWindow, 0), "&File");
    EXPECT_TRUE(messages().empty());

    std::string t = trace();
    const char* lines[] = {"startup nothing drawn 1", "\n\n startup 2\n", "\n Base file loaded troubled return\n",
                           "\nWindows opened base file complete \n", "\nLoad Model Furniture now complete\n",
                           "\nWindows opened NOW CALL NEW LANGUAGE", "\nWindows opened NOW CALL NEW dIALOG",
                           "\n\nNow get parameter file \n\n", "\n\n startup (4)\n", "startup (9) points 603"};
    // Each search begins where the last line was found, so a line that is present but logged too
    // early fails as well.
    size_t at = 0;
    for (const char* line : lines) {
        size_t found = t.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
        at = found;
    }
}

TEST_F(ViewerWindows, JobFieldsFollowTheLoadedFileAndExitWritesItsParameterFile)
{
    makeModel();
    // another job in oldjob.dat and in the settings must not decide where the parameters go
    work.write("oldjob.dat", "otherjob2\n");
    ASSERT_TRUE(start("hill.ut1"));
    EXPECT_EQ(v->job.jobPath, work.path);
    EXPECT_EQ(v->job.jobName, "hill");
    EXPECT_EQ(v->job.runName, "1");
    EXPECT_EQ(v->job.viewFileName, "hill.uv1");
    // The window is destroyed but the ViewerState stays, so v can still be read below.
    command(1040);
    EXPECT_EQ(v->mainWindow, nullptr);
    std::string params = work.read("hill.uh1");
    EXPECT_NE(params.find("<orvel_scenor_parameter file=\"" + work.file("hill.uh1") + "\""), std::string::npos);
    // This is the name that oldjob.dat would have led to: otherjob2 is job otherjob, run 2.
    EXPECT_TRUE(work.read("otherjob.uh2").empty());
    // the Exit command and the destroy handler each write it
    std::string t = trace();
    size_t first = t.find("Save Scenor parameter file <");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(t.find("Save Scenor parameter file <", first + 1), std::string::npos);
}

TEST_F(ViewerWindows, APlainStartOpensTheWindowsWithNoModelAndNoMessage)
{
    ASSERT_TRUE(start(""));
    settle();
    // The streamed text is evaluated only when the check fails, so messages()[0] is not reached on
    // an empty list.
    EXPECT_TRUE(messages().empty()) << messages()[0];
    EXPECT_EQ(windowTitle(v->mainWindow), "Scenor V2.10");
    EXPECT_EQ(v->store.nViewTriangles, 0);
    // no job: closing writes no parameter file anywhere
    EXPECT_EQ(parameterFilePath(v->job), "");
    // Resets v, so nothing below may go through it.
    closeViewer();
    EXPECT_EQ(trace().find("Save Scenor parameter file"), std::string::npos);
}

TEST_F(ViewerWindows, SavedPlacementsTooSmallOrOffTheScreenAreIgnored)
{
    makeModel();
    // Neither placement could pass the checks below if it were used: no number of the first comes
    // near a width of 620, and a right edge taken from the second is negative.
    writeSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software\\Scenor", "Pos_Window", "10,10,40,30");
    writeSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software\\Scenor", "Pos_PlanWindow",
                 "-5000,-5000,-4000,-4200");
    ASSERT_TRUE(start("hill.ut1"));
    int w = 0, h = 0;
    WindowRect r = windowRect(v->mainWindow);
    EXPECT_GE(r.width(), 640 - 20);
    clientSize(v->planWindow, w, h);
    EXPECT_GT(w, 200);
    r = windowRect(v->planWindow);
    EXPECT_GT(r.right, 0);
}

TEST_F(ViewerWindows, WithoutAJobTheLibrarysParameterFileIsRead)
{
    // A directory apart from work, so that the parameter file can be found only through the
    // setting.
    TempDir library;
    library.write("scenor.uh",
                  "<?xml version=\"1.0\" ?>\n<orvel_scenor_parameter file=\"x\">\n"
                  "  <draw edges=\"true\" contours=\"true\" />\n</orvel_scenor_parameter>\n");
    writeSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software", "Current Library", library.path.c_str());
    ASSERT_TRUE(start("-j"));
    EXPECT_EQ(v->job.libraryPath, library.path);
    EXPECT_TRUE(v->settings.show.edge);
    EXPECT_TRUE(v->settings.show.cont);
    EXPECT_TRUE(messages().empty()) << messages()[0];
    // and closing writes nothing, there or anywhere
    closeViewer();
    EXPECT_EQ(trace().find("Save Scenor parameter file"), std::string::npos);
}

TEST_F(ViewerWindows, OptionLLoadsTheLastJobAndNamesItsFiles)
{
    makeModel("hillside.ut1");
    // The last character is the run: hillside1 stands for hillside.ut1 and hillside.uh1.
    work.write("oldjob.dat", "hillside1\n");
    ASSERT_TRUE(start("-l"));
    settle();
    EXPECT_TRUE(messages().empty()) << messages()[0];
    EXPECT_GT(v->store.nViewTriangles, 0);
    EXPECT_NE(windowTitle(v->mainWindow).find(" - hillside.ut1 ["), std::string::npos) << windowTitle(v->mainWindow);
    EXPECT_EQ(parameterFilePath(v->job), work.file("hillside.uh1"));
}

TEST_F(ViewerWindows, OptionLWithoutALastJobSaysSoAndOpensEmpty)
{
    ASSERT_TRUE(start("-l"));
    // Asserted, not expected, because the next line indexes the list.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Scenor: Error: Cannot get current job name");
    EXPECT_EQ(windowTitle(v->mainWindow), "Scenor V2.10");
}
