// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered strings of the current language module. Until a module is installed the
// program's fallback table answers, so headless code and tests get the English texts.
#pragma once

#include <string>

struct StringEntry {
    int id;
    const char* text;
};

// Lookup function of the loaded module, given the context installed with it: returns nullptr
// when the module lacks the id.
using StringLookup = const char* (*)(const void* context, int id);

// Installs the lookup of the module loaded last and its context (nullptr: none).
void setStringLookup(StringLookup lookup, const void* context = nullptr);
// The context installed with the lookup (nullptr: none), so an owner can tell its own.
const void* stringLookupContext();
// Adds a table consulted, in the order added, when the module has no such string (the
// English texts). Adding the same table twice is harmless.
void addFallbackStrings(const StringEntry* table, int count);
// The string `id`, cut to 255 characters as a 256-character buffer would (never inside a UTF-8
// sequence); "" when unknown.
std::string moduleString(int id);
// The whole string `id`, for the help texts that run past one buffer; "" when unknown.
std::string moduleText(int id);
