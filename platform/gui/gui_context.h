// SPDX-License-Identifier: GPL-3.0-or-later
// The window layer's process state in one record: the loop, timers, windows and panels alive,
// mouse capture, cursors, key routing, message-box owner, colour chooser and the test-mode
// dialog script. There is one per process, made by startGuiApplication (or by the first call
// that needs it before), used only on the GUI thread and never freed, so handlers that run
// while the process ends still find it. Shared only between the platform/gui .cpp files.
#pragma once

#include <QMetaObject>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QCursor>

#include "platform/core/resources.h"
#include "platform/core/surface.h"
#include "platform/gui/test_mode.h"

class QEventLoop;
class QObject;
class QTimer;
struct Panel;
struct TopWindow;

struct GuiTimer {
    QTimer* timer = nullptr;
    std::function<void(int)> fire;
};

// Test mode: scripted answers for the dialogs and what they were asked.
struct DialogScript {
    bool on = false;
    bool echo = false;  // each dialog written to standard error
    std::deque<DialogAnswer> answers;
    std::vector<RecordedDialog> record;
};

struct GuiContext {
    // the loop (loop.cpp)
    QEventLoop* activeLoop = nullptr;
    bool quitRequested = false;
    int quitStatus = 0;
    std::function<bool()> idleStep;
    bool* idleFlag = nullptr;  // the program's armed flag
    QTimer* idleTimer = nullptr;
    bool inIdleStep = false;
    QMetaObject::Connection blockHook;
    std::map<std::pair<const void*, int>, GuiTimer> timers;  // by owner and id
    std::function<void()> terminationHandler;

    // windows and panels (window.cpp, panels.cpp)
    std::set<const TopWindow*> liveWindows;
    std::set<const Panel*> livePanels;
    TopWindow* captured = nullptr;  // the mouse capture's holder
    bool busyShown = false;
    std::vector<QCursor> customCursors;  // by the number makeCursor returned
    // the window manager's frame around our windows once one has been framed (left, top,
    // right, bottom); a window not framed yet is sized by it
    int knownFrame[4] = {0, 0, 0, 0};

    // keys (accelerators.cpp)
    std::optional<AcceleratorTable> accelerators;
    TopWindow* acceleratorTarget = nullptr;
    std::vector<Panel*> routingPanels;
    QObject* keyRouter = nullptr;

    // dialogs (dialogs.cpp, test_mode.cpp)
    TopWindow* boxOwner = nullptr;
    Colour customColours[16] = {
        0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff,
        0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff,
    };
    bool colourOpen = false;  // the chooser is not re-entered
    DialogScript dialogs;
};

// The process's context; the first call makes it.
GuiContext& guiContext();
