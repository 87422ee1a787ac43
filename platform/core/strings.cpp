// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/strings.h"

#include <cstdint>
#include <vector>

namespace {

struct Table {
    const StringEntry* rows;
    int count;
};

// The process's string service: the loaded module's lookup and the fallback tables. Made on
// first use, so static initialisers may add their tables, and never freed.
struct StringService {
    StringLookup lookup = nullptr;
    const void* context = nullptr;
    std::vector<Table> fallbacks;
};

StringService& service()
{
    static StringService* s = new StringService;
    return *s;
}

}  // namespace

void setStringLookup(StringLookup l, const void* context)
{
    service().lookup = l;
    service().context = l ? context : nullptr;
}

const void* stringLookupContext() { return service().context; }

void addFallbackStrings(const StringEntry* table, int count)
{
    std::vector<Table>& fallbacks = service().fallbacks;
    for (const Table& t : fallbacks)
        if (t.rows == table) return;
    fallbacks.push_back({table, count});
}

std::string moduleText(int id)
{
    const StringService& s = service();
    const std::vector<Table>& fallbacks = s.fallbacks;
    const char* text = s.lookup ? s.lookup(s.context, id) : nullptr;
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
        // Stops at the first byte of character 256, so character 255 keeps its continuation bytes.
        if (chars == 255) break;
        ++chars;
    }
    s.resize(end);
    return s;
}
