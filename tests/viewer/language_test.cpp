// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/startup.h"
#include "viewer/viewer_settings.h"
#include "viewer_fixture.h"

#include <gtest/gtest.h>

namespace {

// Covers how the viewer picks its language at start, and how it stores window rectangles and
// texts. A locale name from the environment becomes a locale identifier, the identifier becomes a
// language index, and a numeric "Language" setting replaces that index. The rest reads settings
// back as raw text to pin down their format and what the readers accept. Environment variables
// belong to the whole process, so the tests that change them save them first and put them back at
// the end.
TEST(DefaultLanguage, LocaleIdentifiersSelectTheModule)
{
    // The match is on whole identifiers, not just on the language in the low ten bits: 0x140C
    // gives 4 but 0x180C, with the same low bits, gives 3. Unlisted values such as 0x0000 and
    // 0xFFFF fall to 3, the index of 0x0409.
    struct Case {
        unsigned lcid;
        int index;
    } cases[] = {
        {0x1111, 0}, {0x0404, 1}, {0x1004, 1}, {0x0804, 2}, {0x0C04, 2}, {0x0409, 3},
        {0x0809, 3}, {0x0000, 3}, {0xFFFF, 3}, {0x040C, 4}, {0x140C, 4}, {0x180C, 3},
        {0x0407, 5}, {0x1407, 5}, {0x0410, 6}, {0x0810, 6}, {0x0411, 7}, {0x0412, 8},
        {0x0416, 9}, {0x0816, 9}, {0x040A, 10}, {0x0C0A, 10}, {0x500A, 10}, {0x540A, 3},
        {0x041E, 11}, {0x1404, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.lcid);
        EXPECT_EQ(defaultLanguageIndex(c.lcid), c.index);
    }
}

TEST(DefaultLanguage, PosixLocalesMapToLocaleIdentifiers)
{
    // Encoding and @ suffixes are ignored. An unknown territory falls back to its language (de_BE
    // gives the same as de), and an unknown language, C, POSIX or an empty name gives 0x0409.
    struct Case {
        const char* locale;
        unsigned lcid;
    } cases[] = {
        {"de_DE.UTF-8", 0x0407}, {"de_AT", 0x0C07}, {"de", 0x0407}, {"de_BE.UTF-8", 0x0407},
        {"zh_TW.UTF-8", 0x0404}, {"zh_CN.GB2312", 0x0804}, {"zh_HK", 0x0C04}, {"fr_CA.UTF-8", 0x0C0C},
        {"es_ES.UTF-8@euro", 0x0C0A}, {"es_AR", 0x2C0A}, {"pt_BR", 0x0416}, {"ja_JP.eucJP", 0x0411},
        {"ko_KR.UTF-8", 0x0412}, {"th_TH", 0x041E}, {"it_CH", 0x0810}, {"en_GB.UTF-8", 0x0809},
        {"C", 0x0409}, {"POSIX", 0x0409}, {"", 0x0409}, {"C.UTF-8", 0x0409}, {"xx_YY", 0x0409},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(lcidOfLocale(c.locale), c.lcid);
    }
}

TEST(DefaultLanguage, UserLocaleTakesLcAllThenLcMessagesThenLang)
{
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Copies are needed because setenv and unsetenv may invalidate the pointers getenv returned.
    std::string saved[3];
    // Tells an unset variable from one set to an empty text, since both are saved as "".
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = getenv(vars[i]);
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
    }
    setenv("LANG", "ja_JP.UTF-8", 1);
    // An empty variable must be passed over: taken as a locale it would give 0x0409 and so index
    // 3, not the 7 of LANG.
    setenv("LC_MESSAGES", "", 1);
    unsetenv("LC_ALL");
    EXPECT_EQ(defaultLanguageIndex(userDefaultLcid()), 7);
    // The lower-ranked variables stay set from here on, so a changed index can come only from the
    // order of precedence.
    setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    EXPECT_EQ(defaultLanguageIndex(userDefaultLcid()), 4);
    setenv("LC_ALL", "es_MX", 1);
    EXPECT_EQ(defaultLanguageIndex(userDefaultLcid()), 10);
    for (int i = 0; i < 3; ++i) {
        if (had[i]) {
            setenv(vars[i], saved[i].c_str(), 1);
        } else {
            unsetenv(vars[i]);
        }
    }
}

using ViewerSettingsTest = ViewerFixture;

TEST_F(ViewerSettingsTest, LanguageValueReplacesTheIndexOnlyWhenNumeric)
{
    int index = 5;
    EXPECT_FALSE(readLanguageSetting(index));
    EXPECT_EQ(index, 5);
    writeLanguageSetting(42);
    std::string raw;
    ASSERT_TRUE(readSetting(SettingsRoot::CurrentUser, kViewerKey, "Language", kSettingLong, raw));
    EXPECT_EQ(raw, "42");
    EXPECT_TRUE(readLanguageSetting(index));
    EXPECT_EQ(index, 42);
    EXPECT_EQ(defaultLanguageIndex(0x0409), 3);
    // Leading blanks and trailing text are accepted, so "8 and text" reads as 8. A number too
    // large for an int is refused rather than clamped; 2147483647 is the largest that passes.
    struct Case {
        const char* text;
        bool read;
        int index;
    } cases[] = {
        {"7", true, 7}, {" 7", true, 7}, {"-1", true, -1}, {"8 and text", true, 8},
        {"", false, 5}, {"abc", false, 5}, {"99999999999", false, 5}, {"2147483647", true, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setUser(kViewerKey, "Language", c.text);
        // Reset for each case, so that a refused text can be seen to leave the caller's value
        // alone.
        index = 5;
        EXPECT_EQ(readLanguageSetting(index), c.read);
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(ViewerSettingsTest, StartLanguageIsTheLocalesUnlessTheSettingSaysOtherwise)
{
    const char* saved = getenv("LC_ALL");
    std::string keep = saved ? saved : "";
    // LC_ALL outranks the other two variables, so the result does not depend on the locale of the
    // machine running the test.
    setenv("LC_ALL", "de_AT.UTF-8", 1);
    EXPECT_EQ(startLanguageIndex(), 5);
    setUser(kViewerKey, "Language", "not a number");
    EXPECT_EQ(startLanguageIndex(), 5);
    setUser(kViewerKey, "Language", "42");  // out of the table: the module loader falls to English
    EXPECT_EQ(startLanguageIndex(), 42);
    setUser(kViewerKey, "Language", "7");
    EXPECT_EQ(startLanguageIndex(), 7);
    if (saved) {
        setenv("LC_ALL", keep.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

TEST_F(ViewerSettingsTest, WindowRectangleNeedsFourNumbers)
{
    WindowRect rect{1, 2, 3, 4};
    EXPECT_EQ(readWindowRect("Pos_Window", rect), 0);
    EXPECT_EQ(writeWindowRect("Pos_Window", WindowRect{-8, 10, 632, 490}), 1);
    std::string raw;
    readSetting(SettingsRoot::CurrentUser, kViewerKey, "Pos_Window", kSettingLong, raw);
    EXPECT_EQ(raw, "-8,10,632,490");
    ASSERT_EQ(readWindowRect("Pos_Window", rect), 1);
    EXPECT_EQ(rect.left, -8);
    EXPECT_EQ(rect.bottom, 490);
    // Blanks may stand before a number but not before a comma, and anything after the fourth
    // number is ignored.
    struct Case {
        const char* text;
        int read;
    } cases[] = {
        {"1,2,3", 0}, {"1,2,3,", 0}, {"1, 2, 3, 4", 1}, {"1 ,2,3,4", 0}, {"a,b,c,d", 0},
        {"1,2,3,4,5", 1}, {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setUser(kViewerKey, "Pos_PlanWindow", c.text);
        // The nines show that a refused text leaves the rectangle alone: "1,2,3" must not put its
        // 1 into left.
        WindowRect r{9, 9, 9, 9};
        EXPECT_EQ(readWindowRect("Pos_PlanWindow", r), c.read);
        if (!c.read) {
            EXPECT_EQ(r.left, 9);
        }
    }
}

TEST_F(ViewerSettingsTest, EmptyTextValuesCountAsAbsent)
{
    EXPECT_FALSE(readTextSetting("UserLogo"));
    writeTextSetting("UserLogo", "");
    EXPECT_FALSE(readTextSetting("UserLogo"));
    writeTextSetting("UserLogo", "/lib/logo.bmp");
    EXPECT_EQ(readTextSetting("UserLogo").value_or(""), "/lib/logo.bmp");
    // 255 characters and the closing zero fill 256 bytes exactly, the longest text that is still
    // read.
    setUser(kViewerKey, "BMPfile", std::string(255, 'b'));
    EXPECT_TRUE(readTextSetting("BMPfile"));
    setUser(kViewerKey, "BMPfile", std::string(256, 'b'));  // no room for the zero in 256 bytes
    EXPECT_FALSE(readTextSetting("BMPfile"));
}

}  // namespace
