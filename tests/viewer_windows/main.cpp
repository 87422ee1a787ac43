// SPDX-License-Identifier: GPL-3.0-or-later
// Viewer window tests run the real windows offscreen in-process; every modal dialog answers
// from a script.
#include <QApplication>

#include <gtest/gtest.h>

#include "platform/core/messages.h"
#include "platform/gui/test_mode.h"

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setDialogTestMode(true);
    setMessageEcho(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
