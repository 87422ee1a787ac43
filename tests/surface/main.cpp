// SPDX-License-Identifier: GPL-3.0-or-later
// Text needs a QGuiApplication; offscreen unless told otherwise, also for test discovery.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "platform/core/messages.h"
#include "engine/viewer_messages.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setMessageEcho(false);
    useViewerMessages();
    return RUN_ALL_TESTS();
}
