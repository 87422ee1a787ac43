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

// The text ends inside a UTF-8 sequence: its lead byte promises more bytes than are left.
bool endsInsideUtf8(const std::string& text);

// Zero bytes after the text the parser takes: it skips a whole UTF-8 sequence at a time.
constexpr size_t kXmlPadding = 8;

// The file's text as the XML parser is to take it (up to its first zero byte, line ends made
// "\n", followed by kXmlPadding zero bytes); false when it is no regular readable file, ends
// inside a UTF-8 sequence or nests too deep. Parse `text.c_str()`, never the file itself.
bool readXmlText(const std::string& path, std::string& text);

// The date and time texts the files carry: "MM/DD/YY" and "HH:MM:SS" of the local time now.
void fileDateTimeNow(std::string& date, std::string& time);
// Where a writer takes those texts from: fileDateTimeNow, or a clock that stands still (tests).
using FileClock = void (*)(std::string& date, std::string& time);
