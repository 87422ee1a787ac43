// SPDX-License-Identifier: GPL-3.0-or-later
// GUI tests run offscreen with a real QApplication; every modal dialog answers from a script.
#include <QApplication>

#include <gtest/gtest.h>

#include "platform/core/messages.h"
#include "platform/gui/test_mode.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    setDialogTestMode(true);
    setMessageEcho(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
