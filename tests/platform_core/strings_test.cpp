// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/strings.h"

#include <gtest/gtest.h>

namespace {

const std::string kLong(300, 'a');
// 256 characters in 258 bytes, so the cut must count characters, not bytes.
const std::string kUmlauts = std::string(254, 'a') + "\xC3\xA4\xC3\xB6";  // 254 + "äö"
const StringEntry kTable[] = {{1, kLong.c_str()}, {2, kUmlauts.c_str()}, {3, "Lage"}};

// The module's text comes through the context installed with the lookup.
const char* moduleWithOne(const void* context, int id) { return id == 3 ? static_cast<const char*>(context) : nullptr; }

// A buffer of 256 characters holds 255 of them; multi-byte characters are never split.
TEST(ModuleStrings, CutAtCharactersFallBackAndServeWholeTexts)
{
    addFallbackStrings(kTable, 3);
    EXPECT_EQ(moduleString(1), std::string(255, 'a'));
    EXPECT_EQ(moduleText(1), kLong);
    EXPECT_EQ(moduleString(2), std::string(254, 'a') + "\xC3\xA4");
    EXPECT_EQ(moduleString(3), "Lage");
    EXPECT_EQ(moduleString(99), "");
    const char* position = "Position";
    setStringLookup(moduleWithOne, position);
    EXPECT_EQ(stringLookupContext(), position);
    EXPECT_EQ(moduleString(3), "Position");
    EXPECT_EQ(moduleString(1), std::string(255, 'a'));
    setStringLookup(nullptr);
    EXPECT_EQ(stringLookupContext(), nullptr);
}

}  // namespace
