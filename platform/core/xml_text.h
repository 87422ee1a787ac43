// SPDX-License-Identifier: GPL-3.0-or-later
// Text-level helpers of the programs' XML files, ahead of and beside the XML loader.
#pragma once

#include <string>

// printf onto the end of a text.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Only a regular file that opens: a directory opens too, but has no length the loader could read.
bool canReadFile(const std::string& name);

// The whole file appended to `text`; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& text);

// Elements nest deeper than kMaxXmlDepth in this text (counted as the loader will see the tags).
constexpr int kMaxXmlDepth = 64;
bool nestsTooDeep(const std::string& text);

// The file is a regular file whose text the loader may take without running out of stack.
bool xmlFileLoadable(const std::string& path);

// The date and time texts the files carry: "MM/DD/YY" and "HH:MM:SS" of the local time now.
void fileDateTimeNow(std::string& date, std::string& time);
