// SPDX-License-Identifier: GPL-3.0-or-later
// Labels need a QGuiApplication for text; offscreen unless told otherwise.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "painter/painter_messages.h"
#include "platform/core/messages.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setMessageEcho(false);
    usePainterMessages();
    return RUN_ALL_TESTS();
}
