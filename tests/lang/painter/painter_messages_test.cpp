// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's message boxes: titles from strings 483 to 485 of the language in force at the
// time of each message, the standard icons, and a 1024-character buffer.
#include <gtest/gtest.h>

#include <string>

#include "painter/painter_messages.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"

namespace {

// Checks the kind, icon, title and text that each painter message function records. The fixture
// installs the painter's titles and empties the record before a test, and a test then sends
// messages and reads the record back. This lookup answers for the three title ids and returns null
// for others; one test installs it between two messages to see the titles change.
const char* germanTitles(const void*, int id)
{
    switch (id) {
    case 483: return "Corvanis: Fehler";
    case 484: return "Corvanis: Hinweis";
    case 485: return "Corvanis: Datei sichern";
    }
    return nullptr;
}

// The string lookup outlives a test, so it is taken out again afterwards; German titles would
// otherwise reach the tests that follow.
struct PainterMessagesTest : testing::Test {
    void SetUp() override
    {
        usePainterMessages();
        setMessageEcho(false);
        clearRecordedMessages();
    }
    void TearDown() override
    {
        setStringLookup(nullptr);
        clearRecordedMessages();
    }
};

}  // namespace

TEST_F(PainterMessagesTest, FourKindsWithTheirTitlesAndIcons)
{
    // Queues a single Cancel, which the first question uses up.
    scriptAnswers({false});
    showError("Cannot open %s", "hill.ut1");
    showWarning("%d triangles", 3);
    showInfo("done");
    EXPECT_FALSE(askOkCancel("Save %s?", "hill"));
    EXPECT_TRUE(askOkCancel("again"));  // no scripted answer left: OK
    struct Expected {
        MsgKind kind;
        MsgIcon icon;
        const char* title;
        const char* text;
    };
    // Errors and warnings share one title, so only the kind and the icon tell them apart.
    const Expected expected[] = {
        {MsgKind::Error, MsgIcon::Stop, "Corvanis: Error", "Cannot open hill.ut1"},
        {MsgKind::Warning, MsgIcon::Exclamation, "Corvanis: Error", "3 triangles"},
        {MsgKind::Info, MsgIcon::Information, "Corvanis: Info", "done"},
        {MsgKind::Question, MsgIcon::Question, "Corvanis: Save File", "Save hill?"},
        {MsgKind::Question, MsgIcon::Question, "Corvanis: Save File", "again"},
    };
    const auto& r = recordedMessages();
    // Stops the test on a wrong count, because the loop indexes expected by the size of the
    // record.
    ASSERT_EQ(r.size(), std::size(expected));
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(r[i].kind, expected[i].kind);
        EXPECT_EQ(r[i].icon, expected[i].icon);
        EXPECT_EQ(r[i].title, expected[i].title);
        EXPECT_EQ(r[i].text, expected[i].text);
    }
}

TEST_F(PainterMessagesTest, TitlesFollowTheLanguageInForce)
{
    showError("one");
    setStringLookup(germanTitles);
    showError("two");
    showInfo("three");
    askOkCancel("four");
    const auto& r = recordedMessages();
    ASSERT_EQ(r.size(), 4u);
    // The first title stays English after the lookup changes, so a title is fixed when its message
    // is recorded.
    EXPECT_EQ(r[0].title, "Corvanis: Error");
    EXPECT_EQ(r[1].title, "Corvanis: Fehler");
    EXPECT_EQ(r[2].title, "Corvanis: Hinweis");
    EXPECT_EQ(r[3].title, "Corvanis: Datei sichern");
}

TEST_F(PainterMessagesTest, TextsAreCutAtTheBuffer)
{
    std::string longText(1500, 'y');
    showInfo("%s", longText.c_str());
    ASSERT_EQ(recordedMessages().size(), 1u);
    // One of the 1024 places holds the terminating zero, so 1500 characters are cut to 1023.
    EXPECT_EQ(recordedMessages()[0].text, std::string(1023, 'y'));
}
