// SPDX-License-Identifier: GPL-3.0-or-later
// Process environment, working directory and the path conventions of the job files.
// Job paths use "/" as separator; where the suite tests for a drive ("C:\") we test for an
// absolute path.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

constexpr char kPathSeparator = '/';

// Value of an environment variable; false when unset or empty. A name with "$" (ORVL$PROG,
// ORVL$LIB) is also looked up with "_" instead, as a POSIX shell cannot set the "$" form;
// the "$" form wins when both are set.
bool readEnvironment(const char* name, std::string& out);

// chdir; false (errno set) when the directory cannot be entered. An empty path means the root.
bool changeDirectory(const std::string& path);
// The working directory, "" when it cannot be read.
std::string workingDirectory();

// Stands for "a letter, a colon and a backslash" at the front of a name.
bool isAbsolutePath(const std::string& path);
// Index of the last separator, npos when there is none.
size_t lastSeparator(const std::string& path);
// The part after the last separator (all of it without one).
std::string lastComponent(const std::string& path);
// The model name rule on the part after the last separator: its last '.' is the fourth
// character from the end with at least one character before it ("a.ut1", "hill.ut1").
bool hasModelNameShape(const std::string& path);
// The part before the last separator ("" without one).
std::string directoryPart(const std::string& path);
// `dir` + separator + `name`, without doubling a separator that `dir` already ends with.
std::string joinPath(const std::string& dir, const std::string& name);
// The first line of a text file's bytes as fgets(buf, capacity) would give it: at most
// capacity - 1 characters, the line feed kept when it fits, cut at a zero byte. A carriage
// return before the line feed is dropped, as a text-mode read of the suite's files does.
std::string firstLineOf(const unsigned char* data, size_t size, size_t capacity);
// The same over a file; false (errno set) when it cannot be opened or is empty.
bool readFirstLine(const std::string& path, size_t capacity, std::string& line);
// `path` when it names something; otherwise the one entry of its folder whose name differs
// from it only in letter case (the suite's names come from a file system that ignores case:
// a model copied as DEMO.UT1 is opened as demo.ut1); otherwise `path` unchanged.
std::string existingLetterCase(const std::string& path);
// fopen for reading, with the same letter-case fallback when `path` names nothing: every side
// file found by name beside a model (view, parameter, flight, layer and pen files) opens so.
FILE* openForReading(const std::string& path, const char* mode = "r");
// Turns the backslashes of a name written for the suite's own paths into separators.
std::string toLocalSeparators(std::string path);
