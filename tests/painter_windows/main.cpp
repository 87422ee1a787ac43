// SPDX-License-Identifier: GPL-3.0-or-later
// Offscreen with a real QApplication; every modal dialog answers from a script.
#include <QApplication>

#include <gtest/gtest.h>

#include "painter/painter_messages.h"
#include "platform/core/messages.h"
#include "platform/gui/test_mode.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setDialogTestMode(true);
    setMessageEcho(false);
    usePainterMessages();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
