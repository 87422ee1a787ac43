// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/job_files.h"

#include "platform/core/env.h"

#include <cctype>

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string lowerCase(std::string s)
{
    for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

namespace {
// The file word of the command line: after blanks, to a blank or, when quoted, to the quote.
std::string commandLineFileWord(const char* rest)
{
    if (!rest) return "";
    const char* p = rest;
    while (isBlank(*p)) ++p;
    bool quoted = *p == '"';
    if (quoted) ++p;
    const char* end = p;
    while (*end && !isBlank(*end) && !(quoted && *end == '"')) ++end;
    return std::string(p, size_t(end - p));
}
}  // namespace

size_t takeCommandLineFile(const char* rest, std::string& name, size_t capacity)
{
    std::string argument = commandLineFileWord(rest);
    if (argument.size() < 1 || argument.size() > kMaxFileWord) return 0;
    std::string kept = lastComponent(argument);
    if (kept.empty() || kept.size() > kMaxFileName || kept.size() + 1 > capacity) return 0;
    name = kept;
    return kept.size();
}

bool commandLineFileTooLong(const char* rest)
{
    std::string argument = commandLineFileWord(rest);
    return argument.size() > kMaxFileWord || lastComponent(argument).size() > kMaxFileName;
}

bool splitCurrentJob(const std::string& value, std::string& jobPath, std::string& jobName,
                     std::string& runName)
{
    size_t dot = value.rfind('.');
    size_t sep = lastSeparator(value);
    if (dot == std::string::npos || sep == std::string::npos) return false;
    if (value.size() <= 6 || value.size() - dot - 1 != 3) return false;
    if (dot <= sep || dot - sep - 1 <= 2) return false;
    jobPath = value.substr(0, sep);
    jobName = value.substr(sep + 1, dot - sep - 1);
    runName = value.substr(value.size() - 1);
    return true;
}

bool curjobDirectoryOfLine(std::string line, std::string& directory)
{
    if (line.size() < 4 || !isAbsolutePath(line) || line.back() != '\n') return false;
    line.pop_back();
    directory = line;
    return true;
}

bool oldjobNameOfLine(const std::string& line, std::string& name)
{
    if (line.size() != 10 || line.back() != '\n') return false;
    name = lowerCase(line.substr(0, 8) + ".ut" + line[8]);
    return true;
}

bool curjobDirectoryOf(const unsigned char* data, size_t size, std::string& directory)
{
    return curjobDirectoryOfLine(firstLineOf(data, size, kCurjobLine), directory);
}

bool oldjobNameOf(const unsigned char* data, size_t size, std::string& name)
{
    return oldjobNameOfLine(firstLineOf(data, size, kOldjobLine), name);
}

bool isCommandBlank(char c) { return c == ' ' || c == '\t'; }

bool isPathWord(const char* p)
{
    for (++p; *p && !isCommandBlank(*p) && *p != '"'; ++p)
        if (*p == '/' || *p == '.') return true;
    return false;
}
