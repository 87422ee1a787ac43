#include "platform/core/strings.h"

namespace {
StringLookup lookup = nullptr;
const StringEntry* fallback = nullptr;
int fallbackCount = 0;
}

void setStringLookup(StringLookup l) { lookup = l; }

void setFallbackStrings(const StringEntry* table, int count)
{
    fallback = table;
    fallbackCount = count;
}

std::string moduleString(int id)
{
    const char* text = lookup ? lookup(id) : nullptr;
    for (int i = 0; !text && i < fallbackCount; ++i)
        if (fallback[i].id == id) text = fallback[i].text;
    std::string s = text ? text : "";
    if (s.size() > 255) s.resize(255);
    return s;
}
