// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/strings.h"

#include <cstdint>
#include <vector>

namespace {
StringLookup lookup = nullptr;
struct Table {
    const StringEntry* rows;
    int count;
};
std::vector<Table> fallbacks;
}

void setStringLookup(StringLookup l) { lookup = l; }

void addFallbackStrings(const StringEntry* table, int count)
{
    for (const Table& t : fallbacks)
        if (t.rows == table) return;
    fallbacks.push_back({table, count});
}

std::string moduleText(int id)
{
    const char* text = lookup ? lookup(id) : nullptr;
    for (size_t t = 0; !text && t < fallbacks.size(); ++t)
        for (int i = 0; !text && i < fallbacks[t].count; ++i)
            if (fallbacks[t].rows[i].id == id) text = fallbacks[t].rows[i].text;
    return text ? text : "";
}

std::string moduleString(int id)
{
    std::string s = moduleText(id);
    // count characters, not bytes: a continuation byte (10xxxxxx) belongs to the one before it
    size_t chars = 0, end = 0;
    for (; end < s.size(); ++end) {
        if ((uint8_t(s[end]) & 0xC0) == 0x80) continue;
        if (chars == 255) break;
        ++chars;
    }
    s.resize(end);
    return s;
}
