// Loading module files: the marker must match the program, names never carry a path, and a
// failed load leaves the module the caller holds.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/modules.h"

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

}  // namespace
