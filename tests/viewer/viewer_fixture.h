// SPDX-License-Identifier: GPL-3.0-or-later
// A clean start for viewer tests: its own settings store, working directory and trace log,
// no ORVL variables, messages recorded but not echoed. Everything is put back afterwards.
#pragma once

#include "tests/common/temp_dir.h"
#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "platform/core/settings.h"
#include "platform/core/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs the test body in surroundings of its own. SetUp points the settings at two temporary
// directories, enters a third and opens the trace log there, so that the setting helpers and
// relative file names in a test stay inside them. TearDown closes the log and leaves the working
// directory while the TempDir members still exist, as they are destroyed with the fixture
// afterwards. Tests read the outcome through the trace and message helpers.
struct ViewerFixture : ::testing::Test {
    TempDir config, machine, work;
    std::string savedDirectory;

    void SetUp() override
    {
        // Taken before the change below, which would otherwise make the temporary directory the
        // one to return to.
        savedDirectory = workingDirectory();
        setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
        setenv("XDG_CONFIG_DIRS", machine.path.c_str(), 1);
        for (const char* v : {"ORVL$PROG", "ORVL_PROG", "ORVL$LIB", "ORVL_LIB"}) unsetenv(v);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(changeDirectory(work.path));
        setMessageEcho(false);
        clearRecordedMessages();
        traceOpen(work.file("Snr.txt").c_str(), "start \n");
    }
    void TearDown() override
    {
        traceClose("End \n");
        changeDirectory(savedDirectory);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CONFIG_DIRS");
        for (const char* v : {"ORVL$PROG", "ORVL_PROG"}) unsetenv(v);
        setMessageEcho(true);
    }

    void setUser(const char* key, const char* name, const std::string& value)
    {
        // The assertion returns from this helper only: the test is marked failed but carries on.
        ASSERT_TRUE(writeSetting(SettingsRoot::CurrentUser, key, name, value.c_str()));
    }
    void setMachine(const char* key, const char* name, const std::string& value)
    {
        ASSERT_TRUE(writeSetting(SettingsRoot::LocalMachine, key, name, value.c_str()));
    }
    std::string trace() const { return work.read("Snr.txt"); }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const RecordedMessage& m : recordedMessages()) texts.push_back(m.title + ": " + m.text);
        return texts;
    }
};
