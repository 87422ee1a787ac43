// SPDX-License-Identifier: GPL-3.0-or-later
// Pure helpers of the job location that both programs use: the file named on the command line,
// the "Current Job" value of the settings store, and the first lines of the job control files
// "curjob" and "oldjob.dat". They read text only; the caller reads the files and the store.
#pragma once

#include <cstddef>
#include <string>

// Capacity of a file name buffer, terminating zero included.
constexpr size_t kNameCapacity = 260;
// The "curjob" line is read into 261 bytes: at most 260 characters with the line feed.
constexpr size_t kCurjobLine = 261;
// The "oldjob.dat" line is read with at most 63 characters.
constexpr size_t kOldjobLine = 64;

// A blank between the words of the command line: a space or a tab.
bool isCommandBlank(char c);
// The word at `p`, which starts with "/", is a path and not an option word: it holds another
// "/" or a "." ("/jobs/hill.ut1", "/hill.ut1"; not "/c").
bool isPathWord(const char* p);

// Copies the last component of the file argument into `name`; returns its length, 0 when
// there is none or a length check fails (nothing is copied then).
size_t takeCommandLineFile(const char* rest, std::string& name, size_t capacity = kNameCapacity);
// The longest file argument and the longest name in it that the start takes.
constexpr size_t kMaxFileWord = 1023, kMaxFileName = 259;
// The file argument is there but longer than the start takes: without a word the start would
// go on as if no file had been named.
bool commandLineFileTooLong(const char* rest);

// Splits a "Current Job" value when it passes the checks (a dot and a separator, longer than 6,
// three characters after the last dot, more than two between the last separator and the dot).
bool splitCurrentJob(const std::string& value, std::string& jobPath, std::string& jobName,
                     std::string& runName);

// The job directory of a "curjob" first line (an absolute path of at least 4 characters with
// its line feed, which is removed); false when the line fails.
bool curjobDirectoryOfLine(std::string line, std::string& directory);
// The same over a "curjob" file's bytes.
bool curjobDirectoryOf(const unsigned char* data, size_t size, std::string& directory);

// The triangle file name of an "oldjob.dat" first line: eight characters of job name, the run
// character and the line feed ("hillside1" -> "hillside.ut1", lower case); false otherwise.
bool oldjobNameOfLine(const std::string& line, std::string& name);
// The same over an "oldjob.dat" file's bytes.
bool oldjobNameOf(const unsigned char* data, size_t size, std::string& name);

// `s` with ASCII letters in lower case, as names are compared and stored.
std::string lowerCase(std::string s);
