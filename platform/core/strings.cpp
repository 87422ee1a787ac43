#include "platform/core/strings.h"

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

std::string moduleString(int id)
{
    const char* text = lookup ? lookup(id) : nullptr;
    for (size_t t = 0; !text && t < fallbacks.size(); ++t)
        for (int i = 0; !text && i < fallbacks[t].count; ++i)
            if (fallbacks[t].rows[i].id == id) text = fallbacks[t].rows[i].text;
    std::string s = text ? text : "";
    if (s.size() > 255) s.resize(255);
    return s;
}
