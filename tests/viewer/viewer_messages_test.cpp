// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/messages.h"
#include "engine/viewer_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

// The viewer's boxes: errors with the exclamation mark, information without an icon.
TEST(ViewerMessages, TitlesAndIcons)
{
    useViewerMessages();
    setMessageEcho(false);
    clearRecordedMessages();
    showError("%s: %d", "hill.ut1", 3);
    showInfo("File  %s  saved", "hill.bmp");
    // Set directly before the call, since any library call in between could change errno, which
    // supplies the text after the file name.
    errno = ENOENT;
    showFileError("gone.ut1");
    const auto& r = recordedMessages();
    // Fatal, because the indexing below needs three records.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, MsgKind::Error);
    EXPECT_EQ(r[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(r[0].title, "Scenor: Error");
    EXPECT_EQ(r[0].text, "hill.ut1: 3");
    EXPECT_EQ(r[1].kind, MsgKind::Info);
    EXPECT_EQ(r[1].icon, MsgIcon::None);
    EXPECT_EQ(r[1].title, "Scenor: Info");
    EXPECT_EQ(r[2].text, "gone.ut1: No such file or directory");
    EXPECT_EQ(r[2].icon, MsgIcon::Exclamation);
    // No fixture stands behind this test, so it turns the echo on again itself.
    setMessageEcho(true);
}

// The viewer formats into 2048 characters: a longer text keeps its first 2047.
TEST(ViewerMessages, TextsAreCutAtTheBuffer)
{
    useViewerMessages();
    setMessageEcho(false);
    clearRecordedMessages();
    // 3000 characters overrun the 2048 of the buffer, whose last place goes to the terminating
    // zero: 2047 remain.
    std::string longText(3000, 'x');
    showError("%s", longText.c_str());
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, std::string(2047, 'x'));
    // Keeps the long text out of the count of a later test.
    clearRecordedMessages();
    setMessageEcho(true);
}
