// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's settings values and language selection: rectangle and language values with
// their refusals and messages, the index/module/command table, and swapping modules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "painter/language.h"
#include "painter/painter_settings.h"
#include "platform/core/messages.h"
#include "platform/core/settings.h"
#include "platform/core/strings.h"
#include "tests/common/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Checks the painter's stored settings and its language switching by calling the real functions
// and comparing both their results and the messages they record. The base fixture gives each test
// its own settings directory, so a test starts with no stored key and has to write what it wants
// to read. The swap fixture built on it adds hooks that log their calls to one list, which lets a
// test compare the order of a swap as well as its content. The message record and the module
// search directory are shared by the whole process, so the fixtures reset them around each test.
class PainterSettings : public testing::Test {
protected:
    void SetUp() override
    {
        // The final 1 lets setenv replace a value already in the environment, including the one an
        // earlier test set. It has to run before the test's first settings call.
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        setMessageEcho(false);
        clearRecordedMessages();
    }
    // Writes the raw text without going through writeWindowPosition or writeLanguage, so a test
    // can store values those functions would never produce.
    void store(const char* name, const char* value)
    {
        ASSERT_TRUE(writeSetting(SettingsRoot::CurrentUser, kPainterKey, name, value));
    }
    // Reading empties the record, so each call returns only what was said since the previous one.
    // The loops below rely on that to tie a message to its own case.
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const RecordedMessage& m : recordedMessages()) texts.push_back(m.text);
        clearRecordedMessages();
        return texts;
    }
    TempDir scratch;
    // Initialised from scratch, so it has to stay declared after it: members are built in
    // declaration order.
    std::string dir = scratch.path;
};

TEST_F(PainterSettings, RectangleRoundTripsAndValidity)
{
    // Coordinates are signed, and the stored order is left, top, right, bottom: the fourth number,
    // 330, comes back as bottom.
    EXPECT_TRUE(writeWindowPosition("LegendPos", PanelRect{-20, 30, 400, 330}));
    std::string text;
    readSetting(SettingsRoot::CurrentUser, kPainterKey, "LegendPos", 1024, text);
    EXPECT_EQ(text, "-20,30,400,330");
    PanelRect r;
    EXPECT_TRUE(readWindowPosition("LegendPos", r));
    EXPECT_EQ(r.left, -20);
    EXPECT_EQ(r.bottom, 330);

    // Refusals come in two kinds, hence two flags. Four readable numbers that make no area are
    // refused silently, while text that does not give four storable numbers also records a
    // message.
    struct Case {
        const char* value;
        bool accepted;
        bool message;
    };
    // A rectangle needs right above left and bottom above top: 0,0,1,1 is the smallest accepted
    // here, and 10,10,10,20 fails with a width of 10 - 10 = 0. The last row uses both ends of the
    // 64-bit range, whose difference would itself overflow 64 bits.
    const Case cases[] = {
        {"0,0,1,1", true, false},
        {"100,100,50,300", false, false},   // inverted: refused without a message
        {"60,60,0,0", false, false},        // the first-run value
        {"10,10,10,20", false, false},      // empty
        {"1, 2, 30, 40", true, false},
        {"1,2,3", false, true},
        {"left,top", false, true},
        {"", false, true},
        {"0,0,4294967296,10", false, true},  // wider than the 32-bit numbers the store holds
        {"-9223372036854775808,0,9223372036854775807,1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        store("MainPos", c.value);
        // The sevens show whether a refused read wrote to the caller's rectangle. It must not,
        // since a caller may hold a default there.
        PanelRect got{7, 7, 7, 7};
        EXPECT_EQ(readWindowPosition("MainPos", got), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(got.left, 7);
        }
        std::vector<std::string> said = messages();
        if (c.message) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0], std::string("values in registry changed < ") + c.value + " > keep going");
        } else {
            EXPECT_TRUE(said.empty());
        }
    }
}

TEST_F(PainterSettings, MissingKeyAndMissingValueAreReported)
{
    PanelRect r;
    EXPECT_FALSE(settingsKeyExists());
    EXPECT_FALSE(readWindowPosition("MainPos", r));
    int index = 9;
    EXPECT_FALSE(readLanguage(index));
    EXPECT_EQ(index, 9);
    // Two messages for three calls: settingsKeyExists only answers, while each reader reports the
    // missing key in its own wording.
    const std::vector<std::string> expected = {"Orvel Configuration: Corvanis key not found... keep going",
                                               "Orvel Configuration: Corvanis key not found"};
    EXPECT_EQ(messages(), expected);

    writeFirstRunPositions();
    EXPECT_TRUE(settingsKeyExists());
    // Only one value goes and the key stays, so the report changes from a missing key to "no
    // values" in the place where the bad text would stand.
    removeSetting(SettingsRoot::CurrentUser, kPainterKey, "LegendPos");
    EXPECT_FALSE(readWindowPosition("LegendPos", r));
    EXPECT_EQ(messages(), std::vector<std::string>{"values in registry changed < no values > keep going"});
}

TEST_F(PainterSettings, FirstRunWritesNineRefusedRectangles)
{
    writeFirstRunPositions();
    const char* names[] = {"MainPos", "SmallPlanPos", "LegendPos", "DepthCtlPos", "DepthTablePos",
                           "LayerNamesPos", "AxisPos", "AreaTablePos", "VolumeTablePos"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        std::string text;
        EXPECT_TRUE(readSetting(SettingsRoot::CurrentUser, kPainterKey, n, 1024, text));
        PanelRect r;
        // In 60,60,0,0 the right edge 0 lies below the left edge 60, so the value counts as
        // inverted. It is refused without a message, which the empty record at the end confirms
        // for all nine names.
        EXPECT_FALSE(readWindowPosition(n, r));
    }
    std::string main;
    readSetting(SettingsRoot::CurrentUser, kPainterKey, "MainPos", 1024, main);
    EXPECT_EQ(main, "60,60,0,0");
    EXPECT_TRUE(messages().empty());
}

TEST_F(PainterSettings, LanguageValue)
{
    // This second value keeps the key in place when Language is removed below, so the last read
    // meets a missing value and not a missing key, which would be reported.
    EXPECT_TRUE(writeWindowPosition("MainPos", PanelRect{0, 0, 1, 1}));
    EXPECT_TRUE(writeLanguage(5));
    int index = 3;
    EXPECT_TRUE(readLanguage(index));
    EXPECT_EQ(index, 5);
    // Indexes run from 0 to 11, so -1 and 12 are the nearest refused values on either side. Unlike
    // a malformed rectangle, a bad language is refused without a message.
    for (const char* bad : {"German", "42", "-1", "12"}) {
        SCOPED_TRACE(bad);
        store("Language", bad);
        index = 3;
        EXPECT_FALSE(readLanguage(index));
        EXPECT_EQ(index, 3);
    }
    removeSetting(SettingsRoot::CurrentUser, kPainterKey, "Language");
    EXPECT_FALSE(readLanguage(index));
    EXPECT_TRUE(messages().empty());
}

TEST(PainterLanguageTable, IndexModuleAndCommandAgree)
{
    struct Row {
        int index;
        const char* file;
        int command;
    };
    // The command is not simply 3000 plus the index: index 1 goes with 3002 and index 2 with 3001.
    // Code that needs one from the other has to go through the two conversion functions.
    const Row rows[] = {
        {0, "tramb_bah.so", 3000}, {1, "tramb_chs.so", 3002}, {2, "tramb_cht.so", 3001},
        {3, "tramb_eng.so", 3003}, {4, "tramb_fra.so", 3004}, {5, "tramb_ger.so", 3005},
        {6, "tramb_ita.so", 3006}, {7, "tramb_jap.so", 3007}, {8, "tramb_kor.so", 3008},
        {9, "tramb_prt.so", 3009}, {10, "tramb_spa.so", 3010}, {11, "tramb_thai.so", 3011},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(painterModuleFile(r.index), r.file);
        EXPECT_EQ(painterLanguageOfCommand(r.command), r.index);
        EXPECT_EQ(painterCommandOfLanguage(r.index), r.command);
        // Needs all twelve modules to be built into the bin directory before the test runs.
        EXPECT_TRUE(fs::exists(fs::path(TS_BINARY_DIR) / "bin" / r.file));
    }
    EXPECT_EQ(painterModuleFile(12), "");
    EXPECT_EQ(painterModuleFile(-1), "");
    EXPECT_EQ(painterLanguageOfCommand(3012), -1);
}

class PainterLanguageSwap : public PainterSettings {
protected:
    void SetUp() override
    {
        PainterSettings::SetUp();
        PainterLanguageHooks h;
        h.saveWindowPositions = [this] { calls.push_back("save positions"); };
        h.createPanels = [this] { calls.push_back("create panels"); };
        h.beginMenuSwap = [this] { calls.push_back("begin"); };
        // A null menu is logged as "none", because no name can be read through it. The pointer
        // itself is kept so that a test can look inside the menu.
        h.setMainMenu = [this](const Menu* m) { calls.push_back(std::string("main ") + (m ? m->name : "none")); main = m; };
        h.setLayerNamesMenu = [this](const Menu* m) { calls.push_back(std::string("layers ") + (m ? m->name : "none")); };
        h.setVolumeTableMenu = [this](const Menu* m) { calls.push_back(std::string("volume ") + (m ? m->name : "none")); };
        h.endMenuSwap = [this] { calls.push_back("end"); };
        // Records the status and returns, so the test process goes on and the loader has to return
        // false to its caller afterwards. A status of -1 means the hook was not called.
        h.exitProcess = [this](int status) { exitStatus = status; };
        language.hooks = h;
    }
    void TearDown() override
    {
        unloadPainterLanguage(language);
        setModuleSearchDirectory("");
        PainterSettings::TearDown();
    }
    PainterLanguageState language;
    std::vector<std::string> calls;
    const Menu* main = nullptr;
    int exitStatus = -1;
};

TEST_F(PainterLanguageSwap, ChineseTraditionalCommandLoadsIndexTwoAndReplacesEverything)
{
    ASSERT_TRUE(loadPainterLanguage(language, 3));
    EXPECT_EQ(calls, std::vector<std::string>{});  // nothing loaded before: no positions saved
    // Command 3001 converts to index 2, one of the two indexes whose command is out of step, so
    // using the command's offset as the index would load another module.
    ASSERT_TRUE(switchLanguage(language, painterLanguageOfCommand(3001)));
    EXPECT_EQ(language.languageIndex, 2);
    EXPECT_EQ(fs::path(language.module.path).filename(), "tramb_cht.so");
    // Positions are saved before the panels are created anew, and the three menus are set between
    // begin and end. Comparing whole vectors fixes the order and rules out extra calls.
    const std::vector<std::string> expected = {"save positions", "create panels", "begin",
                                               "main TRAMBSMENU", "layers LAYERMENU",
                                               "volume VOLUMEMENU", "end"};
    EXPECT_EQ(calls, expected);
    ASSERT_NE(main, nullptr);
    // the item the Language popup ticks is the index's command
    EXPECT_NE(findMenuItem(main->items[5].items, painterCommandOfLanguage(2)), nullptr);
}

TEST_F(PainterLanguageSwap, GermanModuleServesGermanStrings)
{
    ASSERT_TRUE(loadPainterLanguage(language, 5));
    EXPECT_EQ(moduleString(482), "Corvanis");
    // String 482 is the same in German, so it cannot show which module answers; string 446 can, as
    // it differs between the two.
    EXPECT_NE(moduleString(446), "Pick");
    ASSERT_TRUE(switchLanguage(language, 3));
    EXPECT_EQ(moduleString(446), "Pick");
}

TEST_F(PainterLanguageSwap, MissingModuleOnACommandKeepsTheSession)
{
    // The directory holds the English module alone, so index 3 loads and index 5 has no file to
    // load.
    fs::path mods = fs::path(dir) / "modules";
    fs::create_directories(mods);
    fs::copy_file(fs::path(TS_BINARY_DIR) / "bin" / "tramb_eng.so", mods / "tramb_eng.so");
    setModuleSearchDirectory(mods.string());
    ASSERT_TRUE(loadPainterLanguage(language, 3));
    // Drops what the first load may have logged, so the check below covers the failed switch
    // alone.
    calls.clear();
    EXPECT_FALSE(switchLanguage(language, 5));
    EXPECT_EQ(exitStatus, -1);
    EXPECT_TRUE(calls.empty());  // no positions saved, no panels or menus rebuilt
    EXPECT_EQ(language.languageIndex, 3);
    // The old module has to stay loaded until the new one has been opened; otherwise the handle
    // and string 446 would be gone after the failure.
    EXPECT_NE(language.module.handle, nullptr);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].kind, MsgKind::Error);
    EXPECT_EQ(recordedMessages()[0].text, "needs link libraries for Corvanis");
    EXPECT_EQ(moduleString(446), "Pick");
}

TEST_F(PainterLanguageSwap, MissingModuleOrBadIndexAtStartUpEndsTheProgram)
{
    for (int index : {-1, 12}) {
        SCOPED_TRACE(index);
        // Reset on each pass, so the second index cannot pass on the status or message left by the
        // first.
        exitStatus = -1;
        clearRecordedMessages();
        EXPECT_FALSE(loadPainterLanguage(language, index));
        EXPECT_EQ(exitStatus, 1);
        ASSERT_EQ(recordedMessages().size(), 1u);
        EXPECT_EQ(recordedMessages()[0].text, "needs link libraries for Corvanis");
    }
}

}  // namespace
