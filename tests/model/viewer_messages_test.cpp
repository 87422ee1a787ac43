/*
 * Checks the title, icon and text of the viewer's message boxes by reading back the recorded
 * messages while their echo is off.
 */
#include "model/viewer_messages.h"
#include "platform/core/messages.h"

#include <gtest/gtest.h>

#include <cerrno>

// The viewer's boxes: errors with the exclamation mark, information without an icon.
TEST(ViewerMessages, TitlesAndIcons)
{
    setMessageEcho(false);
    clearRecordedMessages();
    showError("%s: %d", "hill.ut1", 3);
    showInfo("File  %s  saved", "hill.bmp");
    // showFileError takes its reason from errno, so errno is set directly before the call.
    errno = ENOENT;
    showFileError("gone.ut1");
    const auto& r = recordedMessages();
    // Stops here if a message is missing, because the lines below index the list.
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
    setMessageEcho(true);
}
