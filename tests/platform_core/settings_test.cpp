// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/settings.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Drives the settings store through real INI files in temporary directories. A test either writes
// with writeSetting and looks at the file, or writes the file by hand and reads it with
// readSetting, so both directions are checked against the text on disk. The fixture steers the two
// stores through the XDG environment variables, and some tests change these again in mid-run, so
// the store has to follow the environment as it stands at the call. The file's path depends on the
// root alone, while the key selects a place inside it.
const char* const kKey = "Software\\Orvel Software\\Scenor";

// Points both stores at temporary directories for the test's lifetime.
struct SettingsTest : ::testing::Test {
    // The framework builds a fresh fixture for each test, so both stores start out empty.
    TempDir user, machine;
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", user.path.c_str(), 1);
        setenv("XDG_CONFIG_DIRS", machine.path.c_str(), 1);
    }
    // This runs even after a failed ASSERT and before the directories are destroyed, so neither
    // variable goes on pointing at a removed folder. The variables are cleared, not set back to
    // earlier values.
    void TearDown() override
    {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CONFIG_DIRS");
    }
};

TEST_F(SettingsTest, ValuesRoundTripAndLandInTheUserIniFile)
{
    const char* values[][2] = {
        {"Language", "42"},
        {"Pos_Window", "10,20,650,500"},          // commas must not turn into a list
        {"UserLogo", "/jobs/my logo.bmp"},         // blanks in name and value
        {"BMPfile", "@odd;value=with \"quotes\""}, // characters the INI format escapes
        {"flightFileName", ""},                    // empty is present
        {"Current Job", "/home/jo/jobs/hill.ut1"},
    };
    // All values are written before the first is read back, so a write that damaged a neighbour
    // would show.
    for (auto& v : values) ASSERT_TRUE(writeSetting(SettingsRoot::CurrentUser, kKey, v[0], v[1]));
    for (auto& v : values) {
        SCOPED_TRACE(v[0]);
        // A start value other than "" lets the empty row prove that the read stored something.
        std::string out = "unset";
        ASSERT_TRUE(readSetting(SettingsRoot::CurrentUser, kKey, v[0], kSettingLong, out));
        EXPECT_EQ(out, v[1]);
    }
    EXPECT_EQ(settingsFilePath(SettingsRoot::CurrentUser), user.file("Orvel Software/registry.ini"));
    std::string ini = user.read("Orvel Software/registry.ini");
    // On disk a blank in a name becomes %20, and the levels below the section are joined by single
    // backslashes.
    EXPECT_NE(ini.find("Orvel%20Software\\Scenor\\Language=42"), std::string::npos) << ini;
}

TEST_F(SettingsTest, MissingKeyValueOrFileIsAbsentAndLeavesOutput)
{
    // The same text passes through each failing read below and must come out untouched at the end.
    std::string out = "keep";
    EXPECT_FALSE(readSetting(SettingsRoot::CurrentUser, kKey, "Language", kSettingLong, out));
    EXPECT_FALSE(settingKeyExists(SettingsRoot::CurrentUser, kKey));
    writeSetting(SettingsRoot::CurrentUser, kKey, "Language", "3");
    EXPECT_TRUE(settingKeyExists(SettingsRoot::CurrentUser, kKey));
    // One stored value makes its key exist and the parent key too, but not a sibling beside them.
    EXPECT_TRUE(settingKeyExists(SettingsRoot::CurrentUser, "Software\\Orvel Software"));
    EXPECT_FALSE(settingKeyExists(SettingsRoot::CurrentUser, "Software\\Orvel Software\\Corvanis"));
    EXPECT_FALSE(readSetting(SettingsRoot::CurrentUser, kKey, "Pos_Window", kSettingLong, out));
    EXPECT_FALSE(readSetting(SettingsRoot::CurrentUser, "Software\\Other", "Language", kSettingLong, out));
    EXPECT_EQ(out, "keep");
    EXPECT_TRUE(removeSetting(SettingsRoot::CurrentUser, kKey, "Language"));
    EXPECT_FALSE(readSetting(SettingsRoot::CurrentUser, kKey, "Language", kSettingLong, out));
}

TEST_F(SettingsTest, ValueMustFitTheBufferWithItsTerminatingZero)
{
    // The short limit counts the terminating zero: 127 characters fit and 128 do not. The longer
    // value is refused, not cut, and the long limit still reads it, so the write had stored it.
    std::string fits(127, 'a'), tooLong(128, 'a');
    writeSetting(SettingsRoot::CurrentUser, kKey, "fits", fits.c_str());
    writeSetting(SettingsRoot::CurrentUser, kKey, "tooLong", tooLong.c_str());
    std::string out;
    EXPECT_TRUE(readSetting(SettingsRoot::CurrentUser, kKey, "fits", kSettingShort, out));
    EXPECT_EQ(out, fits);
    out = "keep";
    EXPECT_FALSE(readSetting(SettingsRoot::CurrentUser, kKey, "tooLong", kSettingShort, out));
    EXPECT_EQ(out, "keep");
    EXPECT_TRUE(readSetting(SettingsRoot::CurrentUser, kKey, "tooLong", kSettingLong, out));
}

TEST_F(SettingsTest, HandEditedFilesAreReadAsTheUserWroteThem)
{
    // These section names separate their levels with slashes, while the keys asked for below use
    // backslashes. Both must lead to the same place.
    user.write("Orvel Software/registry.ini",
               "[Software/Orvel%20Software]\n"
               "Current%20Job=/jobs/hill.ut1\n"
               "[Software/Orvel%20Software/Scenor]\n"
               "Pos_Window=1,2,3,4\n"
               "Binary=@ByteArray(abc)\n");
    std::string out;
    ASSERT_TRUE(readSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software", "Current Job",
                            kSettingShort, out));
    EXPECT_EQ(out, "/jobs/hill.ut1");
    ASSERT_TRUE(readSetting(SettingsRoot::CurrentUser, kKey, "Pos_Window", kSettingLong, out));
    // Unquoted commas would make a list in this INI dialect; the reader has to give back the one
    // text.
    EXPECT_EQ(out, "1,2,3,4");
    // a value of another type counts as absent
    EXPECT_FALSE(readSetting(SettingsRoot::CurrentUser, kKey, "Binary", kSettingLong, out));
}

TEST_F(SettingsTest, NamesMatchWhateverTheirCase)
{
    user.write("Orvel Software/registry.ini", "[software/orvel%20software/scenor]\nlanguage=5\n");
    std::string out;
    ASSERT_TRUE(readSetting(SettingsRoot::CurrentUser, kKey, "Language", kSettingLong, out));
    EXPECT_EQ(out, "5");
    EXPECT_TRUE(settingKeyExists(SettingsRoot::CurrentUser, kKey));
    // a write goes to the value that is there, not to a second one beside it
    ASSERT_TRUE(writeSetting(SettingsRoot::CurrentUser, kKey, "LANGUAGE", "7"));
    std::string ini = user.read("Orvel Software/registry.ini");
    // The search minds case, so finding neither spelling shows that the line kept its lower-case
    // name when the value became 7.
    EXPECT_EQ(ini.find("Language"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("LANGUAGE"), std::string::npos) << ini;
    ASSERT_TRUE(readSetting(SettingsRoot::CurrentUser, kKey, "language", kSettingLong, out));
    EXPECT_EQ(out, "7");
    EXPECT_TRUE(removeSetting(SettingsRoot::CurrentUser, kKey, "Language"));
    EXPECT_FALSE(readSetting(SettingsRoot::CurrentUser, kKey, "language", kSettingLong, out));
}

TEST_F(SettingsTest, MachineStoreIsTheFirstConfigDirThatHoldsTheFile)
{
    TempDir second;
    second.write("Orvel Software/registry.ini", "[Software/Orvel%20Software/Install]\nHome=/opt/orvel\n");
    // The relative entry is skipped, and the machine directory is passed over because it holds no
    // file yet, so the third entry answers.
    std::string dirs = "relative/ignored:" + machine.path + ":" + second.path;
    setenv("XDG_CONFIG_DIRS", dirs.c_str(), 1);
    std::string out;
    ASSERT_TRUE(readSetting(SettingsRoot::LocalMachine, "Software\\Orvel Software\\Install", "Home",
                            kSettingShort, out));
    EXPECT_EQ(out, "/opt/orvel");
    // A value held only in the machine store must not show through a read of the user store.
    EXPECT_FALSE(readSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software\\Install", "Home",
                             kSettingShort, out));
    // without any file the first usable directory is where a write would go
    setenv("XDG_CONFIG_DIRS", ("x:" + machine.path).c_str(), 1);
    // "x" is not absolute, so the second entry is the first usable one.
    EXPECT_EQ(settingsFilePath(SettingsRoot::LocalMachine), machine.file("Orvel Software/registry.ini"));
}

TEST_F(SettingsTest, UserStoreDefaultsToDotConfigUnderHome)
{
    TempDir home;
    const char* oldHome = getenv("HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    std::string saved = oldHome ? oldHome : "";
    setenv("HOME", home.path.c_str(), 1);
    // A relative path counts as if the variable were unset, so this call and the one after
    // unsetenv expect the same file.
    setenv("XDG_CONFIG_HOME", "not/absolute", 1);
    EXPECT_EQ(settingsFilePath(SettingsRoot::CurrentUser), home.file(".config/Orvel Software/registry.ini"));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settingsFilePath(SettingsRoot::CurrentUser), home.file(".config/Orvel Software/registry.ini"));
    setenv("HOME", saved.c_str(), 1);
}

}  // namespace
