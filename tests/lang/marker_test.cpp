// SPDX-License-Identifier: GPL-3.0-or-later
// The marker of a module sets the character locale but never the number format, which the
// programs' files depend on.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

TEST(ModuleMarker, KeepsDecimalPointsInFiles)
{
    struct Case {
        const char* file;
        const char* marker;
    };
    const Case cases[] = {
        {"scenorw_deu.so", "Scenorw_Lan"}, {"scenorw_fre.so", "Scenorw_Lan"},
        {"scenorw_eng.so", "Scenorw_Lan"}, {"tramb_ger.so", "Tramb_Lan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = std::string(TS_BINARY_DIR) + "/bin/" + c.file;
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(h, nullptr) << dlerror();
        auto marker = reinterpret_cast<int (*)()>(dlsym(h, c.marker));
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker(), 0);
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", 1234.5);
        EXPECT_STREQ(text, "1234.500");
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        dlclose(h);
    }
    std::setlocale(LC_ALL, "C");
}

}  // namespace
