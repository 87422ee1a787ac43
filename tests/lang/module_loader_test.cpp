// SPDX-License-Identifier: GPL-3.0-or-later
// Loading module files: the marker must match the program, names never carry a path, and a
// failed load leaves the module the caller holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/messages.h"
#include "platform/core/modules.h"
#include "platform/core/strings.h"

namespace {

TEST(ModuleLoader, RefusalsKeepTheHeldModule)
{
    LanguageModule held;
    std::string error;
    ASSERT_TRUE(loadModuleFile("scenorw_eng.so", "Scenorw_Lan", held, error)) << error;
    void* handle = held.handle;

    struct Case {
        const char* file;
        const char* marker;
        const char* says;  // part of the error text
    };
    const Case cases[] = {
        {"tramb_ger.so", "Scenorw_Lan", "no marker function Scenorw_Lan"},
        {"scenorw_deu.so", "Tramb_Lan", "no marker function Tramb_Lan"},
        {"scenorw_none.so", "Scenorw_Lan", "scenorw_none.so"},
        {"../bin/scenorw_deu.so", "Scenorw_Lan", "bad module file name"},
        {"", "Scenorw_Lan", "bad module file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(loadModuleFile(c.file, c.marker, held, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(held.handle, handle);
        EXPECT_NE(findMenu(held.resources, "SCENORMENU"), nullptr);
    }
    freeModule(held);
    EXPECT_EQ(held.handle, nullptr);
    EXPECT_TRUE(held.resources.menus.empty());
    freeModule(held);  // twice is harmless
}

// The swap both programs use: the old module stays until the new one has loaded; a failure
// keeps it, shows the program's text and, at start-up only, ends the process with status 1.
TEST(ModuleLoader, SwapLoadsTheNewModuleBeforeTheOldGoes)
{
    static LanguageModule held;
    std::string error;
    ASSERT_TRUE(loadModuleFile("scenorw_eng.so", "Scenorw_Lan", held, error)) << error;
    void* english = held.handle;

    std::vector<std::string> steps;
    ModuleSwap swap;
    swap.markerName = "Scenorw_Lan";
    swap.failureText = "no module here";
    swap.beforeFree = [&] { steps.push_back(held.handle == english ? "before free: old held" : "before free: old gone"); };
    swap.exitProcess = [&](int status) { steps.push_back("exit " + std::to_string(status)); };
    setMessageEcho(false);
    clearRecordedMessages();

    struct Case {
        const char* file;
        LanguageLoad mode;
        bool done;
        const char* step;  // what ran
    };
    const Case cases[] = {
        {"scenorw_none.so", LanguageLoad::Command, false, ""},
        {"tramb_ger.so", LanguageLoad::StartUp, false, "exit 1"},
        {"scenorw_deu.so", LanguageLoad::Command, true, "before free: old held"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        steps.clear();
        clearRecordedMessages();
        EXPECT_EQ(replaceLanguageModule(c.file, c.mode, swap, held), c.done);
        EXPECT_EQ(steps.empty() ? std::string() : steps.front(), c.step);
        if (c.done) {
            EXPECT_NE(held.handle, english);
            EXPECT_NE(held.path.find("scenorw_deu.so"), std::string::npos);
            EXPECT_TRUE(recordedMessages().empty());
        } else {
            EXPECT_EQ(held.handle, english);
            ASSERT_EQ(recordedMessages().size(), 1u);
            EXPECT_EQ(recordedMessages()[0].text, "no module here");
        }
    }
    // the new module's strings serve the lookup
    EXPECT_EQ(moduleString(2021), findModuleString(held.resources, 2021) ? findModuleString(held.resources, 2021) : "");
    setStringLookup(nullptr);
    freeModule(held);
    clearRecordedMessages();
}

}  // namespace
