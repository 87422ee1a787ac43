// SPDX-License-Identifier: GPL-3.0-or-later
// One painter started in this process on a model made by mktin in a fresh job folder with its
// own settings folder; torn down to nothing afterwards.
#pragma once

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/model_types.h"
#include "painter/windows/painter_windows.h"
#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "platform/core/modules.h"
#include "platform/gui/accelerators.h"
#include "platform/gui/loop.h"
#include "platform/gui/test_mode.h"
#include "tests/common/temp_dir.h"

// Runs a painter in the test process against a model that a child process generates first. SetUp
// points the settings variables into the temporary folder, builds the model, moves there and
// starts the painter, so that order matters. Tests then send input through the helpers, call
// settle to let delayed drawing happen, and check the shared state record, the window's pixels or
// the files on disk. TearDown closes what a test left open, since the next test starts the same
// record again.
extern char** environ;

// Taking args by value gives argv writable strings that live until the child ends. argv[0] must be
// a path, as posix_spawn does not search PATH. A failed spawn and a child killed by a signal both
// give -1, while a child that exits with 2 gives 2.
inline int spawnAndWait(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One record for the whole run, as one program holds it: each test starts it again.
inline PainterState& runPainterState()
{
    static PainterState* p = new PainterState;
    return *p;
}

class PainterWindow : public ::testing::Test {
protected:
    TempDir dir;
    std::string keepCwd = workingDirectory();
    PainterState& p = runPainterState();
    TopWindow* w = nullptr;

    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", dir.file("etc").c_str(), 1);
        setenv("LANG", "en_AU.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        const std::string bin = std::string(TS_BINARY_DIR) + "/bin/";
        ASSERT_EQ(spawnAndWait({bin + "mktin", "--size", "30x24", "--layers", "4", "--break-row", "8", "--formats",
                                "ut", dir.file("hill")}),
                  0);
        changeDirectory(dir.path);
        // Recordings and scripted answers outlast a test, so they are emptied before start;
        // messages from the start itself stay readable.
        clearRecordedMessages();
        clearRecordedDialogs();
        scriptDialogAnswers({});
        start();
    }

    void start(std::vector<std::string> words = {"tramb", "-k", "hill.ut1"})
    {
        // Static storage keeps the argument strings and pointers valid after start returns, until
        // the next call replaces them.
        static std::vector<std::string> kept;
        kept = words;
        static std::vector<char*> argv;
        argv.clear();
        for (auto& a : kept) argv.push_back(a.data());
        argv.push_back(nullptr);
        int status = 0;
        ASSERT_TRUE(openPainterWindows(p, int(kept.size()), argv.data(), status));
        w = p.mainWindow;
        setWindowPlacement(w, {20, 20, 520, 440});
        settle();
    }

    // Lets the timers run out: the plan is drawn 250 ms after the last change.
    void settle(int ms = 450) { processEventsFor(ms); }

    void TearDown() override
    {
        // A test that already closed the painter has set cleanupDone, so the cleanup is not run
        // twice.
        if (!p.cleanupDone) finalCleanup(p);
        destroyWindow(p.mainWindow);
        p.mainWindow = nullptr;
        processEvents();
        changeDirectory(keepCwd);
    }

    void key(char32_t c) { sendKeyToWindow(w, KeyStroke{0, c, 0}); }
    void virtualKey(int vk) { sendKeyToWindow(w, KeyStroke{vk, 0, 0}); }
    void click(int x, int y)
    {
        simulateMouseDown(w, MouseButton::Left, x, y);
        simulateMouseUp(w, MouseButton::Left, x, y);
    }
    Surface shown()
    {
        Surface s;
        grabWindow(w, s);
        return s;
    }
    bool said(const std::string& part) const
    {
        for (const RecordedMessage& m : recordedMessages())
            if (m.text.find(part) != std::string::npos) return true;
        for (const RecordedDialog& d : recordedDialogs())
            if (d.text.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<TriangleRecord> fileTriangles(const std::string& name) const
    {
        std::string bytes = dir.read(name);
        // The division rounds down, so trailing bytes short of a whole record are dropped. Paint
        // still held in memory appears only after flushTriangles.
        std::vector<TriangleRecord> t(bytes.size() / sizeof(TriangleRecord));
        memcpy(t.data(), bytes.data(), t.size() * sizeof(TriangleRecord));
        return t;
    }
};
