// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's language table and loadViewerLanguage: which module each index and command
// loads, what it installs, what it stores, and what a missing module does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/messages.h"
#include "platform/core/settings.h"
#include "platform/core/strings.h"
#include "tests/common/temp_dir.h"
#include "viewer/language.h"
#include "viewer/viewer_settings.h"

namespace fs = std::filesystem;

namespace {

// Checks how the viewer picks a language: first the table between index, module file and menu
// command, then loadViewerLanguage itself. The fixture supplies hooks that record cursor, menu,
// title and exit requests in its own members, so a test runs a load and then compares those
// records with the stored setting, the recorded messages and the state in lang. Settings go to a
// scratch directory, and module lookup can be narrowed to a directory holding English alone to
// provoke a missing module. Messages and the search directory outlive a single fixture, so SetUp
// and TearDown reset them.
TEST(ViewerLanguageTable, IndexModuleAndCommandAgree)
{
    struct Row {
        int index;
        const char* file;
        int command;
    };
    // Index order is not command order: English is index 3 but command 3000, while indexes 0 to 2
    // take 3001 to 3003. From index 4 on the command is 3000 plus the index, so 7 gives 3007.
    const Row rows[] = {
        {0, "scenorw_bah.so", 3001},  {1, "scenorw_cht.so", 3002},  {2, "scenorw_chs.so", 3003},
        {3, "scenorw_eng.so", 3000},  {4, "scenorw_fre.so", 3004},  {5, "scenorw_deu.so", 3005},
        {6, "scenorw_ita.so", 3006},  {7, "scenorw_jap.so", 3007},  {8, "scenorw_kor.so", 3008},
        {9, "scenorw_prt.so", 3009},  {10, "scenorw_spa.so", 3010}, {11, "scenorw_thai.so", 3011},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(viewerModuleFile(r.index), r.file);
        EXPECT_EQ(viewerLanguageOfCommand(r.command), r.index);
        EXPECT_EQ(viewerCommandOfLanguage(r.index), r.command);
    }
    // An index outside 0 to 11 still gets a file, the English one, but its command is 0, which
    // belongs to none of the rows.
    for (int other : {-1, 12, 42}) {
        EXPECT_EQ(viewerModuleFile(other), "scenorw_eng.so") << other;
        EXPECT_EQ(viewerCommandOfLanguage(other), 0) << other;
    }
    // 1155 is a menu command that selects no language and 3012 is one past the last language
    // command; -1 keeps both apart from the valid index 0.
    EXPECT_EQ(viewerLanguageOfCommand(1155), -1);
    EXPECT_EQ(viewerLanguageOfCommand(3012), -1);
}

class ViewerLanguageLoad : public testing::Test {
protected:
    void SetUp() override
    {
        // This has to come before the first load, because a load stores the language; the 1
        // replaces a value already in the environment.
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        setMessageEcho(false);
        clearRecordedMessages();
        ViewerLanguageHooks h;
        h.mainWindowExists = [this] { return windowExists; };
        h.busyCursor = [this](bool on) { calls.push_back(on ? "busy" : "normal"); };
        h.setMenu = [this](const Menu* m) {
            calls.push_back("menu");
            menu = m;
        };
        h.setPlanTitle = [this](const std::string& t) { calls.push_back("plan title " + t); };
        h.setMainTitle = [this] { calls.push_back("main title"); };
        // Recording the status instead of ending the process lets a test go on after a failed
        // start-up load. exitStatus stays -1 as long as the hook is not called.
        h.exitProcess = [this](int status) { exitStatus = status; };
        lang.hooks = h;
    }
    void TearDown() override
    {
        unloadViewerLanguage(lang);
        setModuleSearchDirectory("");
    }
    std::string storedLanguage()
    {
        std::string v;
        readSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software\\Scenor", "Language", 256, v);
        return v;
    }
    // a directory that holds only the English module
    void onlyEnglishModule()
    {
        fs::path mods = fs::path(dir) / "modules";
        fs::create_directories(mods);
        fs::copy_file(fs::path(TS_BINARY_DIR) / "bin" / "scenorw_eng.so", mods / "scenorw_eng.so");
        setModuleSearchDirectory(mods.string());
    }

    ViewerLanguageState lang;
    TempDir scratch;
    // Initialised from scratch, so it must stay declared after it: members are built in
    // declaration order.
    std::string dir = scratch.path;
    bool windowExists = true;
    std::vector<std::string> calls;
    const Menu* menu = nullptr;
    int exitStatus = -1;
};

TEST_F(ViewerLanguageLoad, JapaneseInstallsMenuTitlesAndAccelerators)
{
    ASSERT_TRUE(loadViewerLanguage(lang, 7));
    ViewerLanguageState& s = lang;
    EXPECT_EQ(fs::path(s.module.path).filename(), "scenorw_jap.so");
    EXPECT_EQ(s.languageIndex, 7);
    EXPECT_EQ(storedLanguage(), "7");
    // The order counts: the busy cursor comes first and the normal one last, with the menu and
    // both titles replaced in between.
    const std::vector<std::string> expected = {"busy", "menu", "plan title Scenor - Plan View",
                                               "main title", "normal"};
    EXPECT_EQ(calls, expected);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->name, "SCENORMENU");
    EXPECT_EQ(s.mainTitle, "Scenor V2.10");
    ASSERT_NE(s.accelerators, nullptr);
    EXPECT_EQ(matchAccelerator(*s.accelerators, 's', "S", 0), 1082);
    EXPECT_TRUE(s.readyToDraw);
    EXPECT_EQ(moduleString(2018), "Open Model");
}

TEST_F(ViewerLanguageLoad, UnknownIndexLoadsEnglishAndStoresTheIndex)
{
    ASSERT_TRUE(loadViewerLanguage(lang, 42));
    EXPECT_EQ(fs::path(lang.module.path).filename(), "scenorw_eng.so");
    EXPECT_EQ(lang.languageIndex, 42);
    EXPECT_EQ(storedLanguage(), "42");
    // Starts at 3 so that 42 can only have come from the setting. The index is handed back as
    // stored, although no module of its own belongs to it.
    int index = 3;
    EXPECT_TRUE(readLanguageSetting(index));
    EXPECT_EQ(index, 42);
}

TEST_F(ViewerLanguageLoad, BeforeTheMainWindowOnlyTheModuleChanges)
{
    windowExists = false;
    ASSERT_TRUE(loadViewerLanguage(lang, 5));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(lang.readyToDraw);
    EXPECT_EQ(lang.accelerators, nullptr);
    // strings come from the module as soon as it is loaded
    EXPECT_EQ(moduleString(2018), "Modell öffnen");
}

TEST_F(ViewerLanguageLoad, ReplacingTheModuleServesTheNewStrings)
{
    ASSERT_TRUE(loadViewerLanguage(lang, 5));
    EXPECT_EQ(moduleString(2030), "Scenor - Grundriss");
    // Command 3010 maps to index 10. The setMenu hook puts the new pointer into menu, so the
    // lookup below reads the Spanish menu and not that of the replaced German module.
    ASSERT_TRUE(loadViewerLanguage(lang, viewerLanguageOfCommand(3010), LanguageLoad::Command));
    EXPECT_EQ(lang.languageIndex, 10);
    EXPECT_EQ(moduleString(2030), "Scenor - Vista en planta");
    EXPECT_EQ(findMenuItem(*menu, 3010)->text, "Español");
}

TEST_F(ViewerLanguageLoad, MissingModuleOnACommandKeepsTheCurrentOne)
{
    onlyEnglishModule();
    ASSERT_TRUE(loadViewerLanguage(lang, 3));
    // Drops the calls of the successful English load, so that the list compared at the end belongs
    // to the failed one alone.
    calls.clear();
    EXPECT_FALSE(loadViewerLanguage(lang, 5, LanguageLoad::Command));
    EXPECT_EQ(exitStatus, -1);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].kind, MsgKind::Error);
    EXPECT_EQ(recordedMessages()[0].text, "needs language link libraries for Scenorw");
    ViewerLanguageState& s = lang;
    EXPECT_EQ(s.languageIndex, 3);
    EXPECT_EQ(storedLanguage(), "3");
    EXPECT_NE(s.module.handle, nullptr);
    EXPECT_NE(s.accelerators, nullptr);
    EXPECT_TRUE(s.readyToDraw);
    EXPECT_EQ(moduleString(2018), "Open Model");
    // The cursor is restored on failure too, and the missing menu and title entries show that the
    // window was left as it was.
    const std::vector<std::string> expected = {"busy", "normal"};
    EXPECT_EQ(calls, expected);
}

TEST_F(ViewerLanguageLoad, MissingModuleAtStartUpEndsTheProgram)
{
    onlyEnglishModule();
    windowExists = false;
    // Without the Command argument the same missing module counts as a start-up failure: the
    // message is the same, but the exit hook receives status 1.
    EXPECT_FALSE(loadViewerLanguage(lang, 7));
    EXPECT_EQ(exitStatus, 1);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "needs language link libraries for Scenorw");
}

TEST_F(ViewerLanguageLoad, WindowRectangleNeedsFourNumbers)
{
    WindowRect r{1, 2, 3, 4};
    // Three numbers are one too few. The read returns 0 and leaves r.right at 3 rather than the
    // 300 from the text, so a partial rectangle does not reach the caller.
    writeSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software\\Scenor", "Pos_Window", "10,20,300");
    EXPECT_EQ(readWindowRect("Pos_Window", r), 0);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(writeWindowRect("Pos_PlanWindow", WindowRect{5, 6, 325, 246}), 1);
    EXPECT_EQ(readWindowRect("Pos_PlanWindow", r), 1);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.bottom, 246);
}

}  // namespace
