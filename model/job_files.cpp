// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/job_files.h"

#include "platform/core/env.h"
#include "platform/core/messages.h"

#include <cctype>
#include <cstring>

#include <unistd.h>

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string lowerCase(std::string s)
{
    for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string joinCommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += ' ';
        bool blank = strpbrk(argv[i], " \t") != nullptr;
        if (blank) line += '"';
        line += argv[i];
        if (blank) line += '"';
    }
    return line;
}

CommandWords splitCommandWords(int argc, char** argv)
{
    CommandWords words;
    for (int i = 0; i < argc; ++i) {
        const char* w = argv[i];
        if (!*w) continue;
        bool option = *w == '-' || (*w == '/' && !isPathWord(w));
        if (!option) {
            words.pathWord = w;
            break;
        }
        if (strpbrk(w, " \t")) {
            // the whole command line handed over as one string keeps the suite's rules
            if (!words.legacy.empty()) words.legacy += ' ';
            words.legacy += joinCommandLine(argc - i, argv + i);
            return words;
        }
        if (!words.legacy.empty()) words.legacy += ' ';
        words.legacy += w;
    }
    size_t sep = words.pathWord.rfind('/');
    if (sep != std::string::npos && words.pathWord[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here)) words.pathWord = std::string(here) + '/' + words.pathWord;
    }
    return words;
}

void showFileNameTooLong()
{
    showError("The file name is too long: at most %zu characters, %zu of them after the last /", kMaxFileWord,
              kMaxFileName);
}

std::string enterPathWordFolder(const std::string& pathWord)
{
    size_t sep = pathWord.rfind('/');
    std::string name = sep == std::string::npos ? pathWord : pathWord.substr(sep + 1);
    if (name.empty() || name.size() > kMaxFileName) return "";
    if (sep != std::string::npos) changeDirectory(sep == 0 ? "/" : pathWord.substr(0, sep));
    return name;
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
