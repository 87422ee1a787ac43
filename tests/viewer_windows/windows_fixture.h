// SPDX-License-Identifier: GPL-3.0-or-later
// A viewer started in-process on a generated job: its own settings store, working directory
// and trace log; the windows are real (offscreen) and driven through command ids and events.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "platform/core/trace.h"
#include "platform/gui/loop.h"
#include "platform/gui/test_mode.h"
#include "platform/gui/window.h"
#include "tests/common/grid_model.h"
#include "tools/terrain_gen.h"
#include "engine/viewer_messages.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/commands.h"
#include "viewer/windows/windowed_start.h"

struct ViewerWindows : ::testing::Test {
    TempDir config, machine, work;
    std::string savedDirectory;
    std::unique_ptr<ViewerState> v;
    int64_t skippedMs = 0;  // the waits the viewer's clock has skipped

    static int64_t steadyMs()
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    void SetUp() override
    {
        savedDirectory = workingDirectory();
        setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
        setenv("XDG_CONFIG_DIRS", machine.path.c_str(), 1);
        setenv("LANG", "en_AU.UTF-8", 1);
        for (const char* name : {"ORVL$PROG", "ORVL_PROG", "ORVL$LIB", "ORVL_LIB", "LC_ALL", "LC_MESSAGES"})
            unsetenv(name);
        ASSERT_TRUE(changeDirectory(work.path));
        useViewerMessages();
        setMessageEcho(false);
        clearRecordedMessages();
        clearRecordedDialogs();
        scriptDialogAnswers({});
        traceOpen(work.file("Snr.txt").c_str(), "start \n");
    }
    void TearDown() override
    {
        closeViewer();
        traceClose("End \n");
        changeDirectory(savedDirectory);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CONFIG_DIRS");
    }

    // A model of `columns` x `rows` points, 5 m apart, as the binary pair `name` (hill.ut1).
    void makeModel(const std::string& name = "hill.ut1", int columns = 30, int rows = 20)
    {
        std::string error;
        ASSERT_TRUE(writeGridModel(work.file(name), columns, rows, error)) << error;
    }
    bool start(const std::string& commandLine)
    {
        v = std::make_unique<ViewerState>();
        // the real clock with its waits skipped: the earthquake's 12 s of pauses take none
        v->clock.nowMs = [this] { return steadyMs() + skippedMs; };
        v->clock.waitUntilMs = [this](int64_t ms) { skippedMs = std::max<int64_t>(skippedMs, ms - steadyMs()); };
        bool ok = runStartSteps(*v, commandLine.c_str());
        processEvents();
        return ok;
    }
    void closeViewer()
    {
        if (v && v->mainWindow) {
            destroyWindow(v->mainWindow);
            processEvents();
        }
        v.reset();
    }
    void command(int id)
    {
        ASSERT_TRUE(runCommand(*v, id)) << id;
        settle();
    }
    // Runs the loop until the idle work is done, as the real loop would between inputs.
    void settle()
    {
        for (int i = 0; i < 50 && v && v->idleArmed; ++i) processEvents();
        processEvents();
    }
    std::string trace() const { return work.read("Snr.txt"); }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const RecordedMessage& m : recordedMessages()) texts.push_back(m.title + ": " + m.text);
        return texts;
    }
};
