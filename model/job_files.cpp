// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/job_files.h"

#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "platform/core/program_start.h"
#include "platform/core/settings.h"

#include <cctype>
#include <cstring>

#include <unistd.h>

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

// The values follow the field order of JobRules, so a field added or moved there must be matched
// in both rows. The two 10s accept one line length only: eight characters of name, one of run and
// the line feed.
const JobRules kViewerJobRules = {kSettingShort, 3, kCurjobLine, kOldjobLine, 10, 10, true, true};
// the painter reads longer lines and takes a job name of any length from "oldjob.dat"
const JobRules kPainterJobRules = {260, 4, 1025, 260, 5, 200, false, false};

std::string lowerCase(std::string s)
{
    // The cast matters for bytes above 127: tolower is undefined for a negative char other than
    // EOF.
    for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string withLowerCaseName(const std::string& path)
{
    size_t sep = lastSeparator(path);
    size_t name = sep == std::string::npos ? 0 : sep + 1;
    return path.substr(0, name) + lowerCase(path.substr(name));
}

// The loop starts at 0, so `argv` must come without the program name, which would otherwise
// normally be taken as the path word. Words after the path word are not looked at.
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
        // A blank inside an option word marks the one-string form. This word and all after it go
        // to `legacy`, and the return leaves `pathWord` empty.
        if (strpbrk(w, " \t")) {
            // the whole command line handed over as one string keeps the suite's rules
            if (!words.legacy.empty()) words.legacy += ' ';
            words.legacy += joinCommandLine(argc - i, argv + i);
            return words;
        }
        if (!words.legacy.empty()) words.legacy += ' ';
        words.legacy += w;
    }
    // From /home, "jobs/hill.ut1" becomes "/home/jobs/hill.ut1", which still holds after a change
    // of working directory. A bare "hill.ut1" has no folder and stays as it is, as does any word
    // when getcwd fails.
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
    // Checked before the folder change, so a refused name leaves the working directory as it was.
    if (name.empty() || name.size() > kMaxFileName) return "";
    // A separator at 0, as in "/hill.ut1", would give an empty folder text, so the root is named
    // outright.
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
    // The scan also stops at the terminating zero, so a word with no closing quote is still taken.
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
    // The added 1 is the terminating zero: a capacity of 260 takes 259 characters.
    if (kept.empty() || kept.size() > kMaxFileName || kept.size() + 1 > capacity) return 0;
    name = kept;
    return kept.size();
}

bool commandLineFileTooLong(const char* rest)
{
    std::string argument = commandLineFileWord(rest);
    return argument.size() > kMaxFileWord || lastComponent(argument).size() > kMaxFileName;
}

bool splitCurrentJob(const std::string& value, const JobRules& rules, CurrentJob& job)
{
    size_t dot = value.rfind('.');
    size_t sep = lastSeparator(value);
    if (dot == std::string::npos || sep == std::string::npos) return false;
    // "/jobs/hill.ut1" has 14 characters and its dot at 10, which leaves 14 - 10 - 1 = 3. Only the
    // number of characters after the dot is tested, not which they are.
    if (value.size() <= 6 || value.size() - dot - 1 != 3) return false;
    // The order counts: these are unsigned, so with the dot before the separator, as in
    // "/a.b/hill", the subtraction would wrap to a huge length and pass.
    if (dot <= sep || dot - sep - 1 < rules.minJobName) return false;
    job.value = value;
    job.directory = value.substr(0, sep);
    job.name = value.substr(sep + 1, dot - sep - 1);
    job.run = value.substr(value.size() - 1);
    return true;
}

bool splitCurrentJob(const std::string& value, std::string& jobPath, std::string& jobName,
                     std::string& runName, const JobRules& rules)
{
    // Splitting into a local keeps the caller's three strings unchanged when the value is refused.
    CurrentJob job;
    if (!splitCurrentJob(value, rules, job)) return false;
    jobPath = job.directory;
    jobName = job.name;
    runName = job.run;
    return true;
}

bool readCurrentJob(const JobRules& rules, CurrentJob& job)
{
    std::string value;
    return readSetting(SettingsRoot::CurrentUser, kSuiteKey, "Current Job", rules.currentJobCapacity, value) &&
           splitCurrentJob(value, rules, job);
}

std::string currentJobTriangleFile(const CurrentJob& job, const JobRules& rules)
{
    std::string file = job.name + ".ut" + job.run;
    return rules.nameWithDirectory ? job.directory + kPathSeparator + file : file;
}

bool curjobDirectoryOfLine(std::string line, std::string& directory)
{
    // The 4 counts the line feed, so "/ab" with its line feed is the shortest line accepted. A
    // line cut off by the read buffer has no line feed and fails here.
    if (line.size() < 4 || !isAbsolutePath(line) || line.back() != '\n') return false;
    line.pop_back();
    directory = line;
    return true;
}

bool oldjobOfLine(const std::string& line, const JobRules& rules, OldJob& job)
{
    if (line.size() < rules.oldjobMin || line.size() > rules.oldjobMax) return false;
    bool lineFeed = !line.empty() && line.back() == '\n';
    if (rules.oldjobLineFeed && !lineFeed) return false;
    std::string text = lineFeed ? line.substr(0, line.size() - 1) : line;
    // Leaves at least one character of name beside the run, whatever minimum the rules set.
    if (text.size() < 2) return false;
    job.run = text.back();
    job.name = text.substr(0, text.size() - 1);
    // Only the file name is lowered; `name` and `run` keep the case of the line.
    job.fileName = lowerCase(job.name + ".ut" + job.run);
    return true;
}

bool oldjobNameOfLine(const std::string& line, std::string& name)
{
    OldJob job;
    if (!oldjobOfLine(line, kViewerJobRules, job)) return false;
    name = job.fileName;
    return true;
}

bool readOldjob(const JobRules& rules, OldJob& job)
{
    std::string line;
    // The first line is parsed only when the read succeeded, and `job` is filled only when the
    // line passes the rules.
    return readFirstLine("oldjob.dat", rules.oldjobLine, line) && oldjobOfLine(line, rules, job);
}

bool readCurjobDirectory(const std::string& home, const JobRules& rules, std::string& directory)
{
    std::string line;
    if (home.size() < 4 || !isAbsolutePath(home)) return false;
    return readFirstLine(joinPath(home, "curjob"), rules.curjobLine, line) && curjobDirectoryOfLine(line, directory);
}

bool curjobDirectoryOf(const unsigned char* data, size_t size, std::string& directory)
{
    // The line capacity is fixed here, while readCurjobDirectory takes it from the rules.
    return curjobDirectoryOfLine(firstLineOf(data, size, kCurjobLine), directory);
}

bool oldjobNameOf(const unsigned char* data, size_t size, std::string& name, const JobRules& rules)
{
    OldJob job;
    if (!oldjobOfLine(firstLineOf(data, size, rules.oldjobLine), rules, job)) return false;
    name = job.fileName;
    return true;
}

bool isCommandBlank(char c) { return c == ' ' || c == '\t'; }

bool isPathWord(const char* p)
{
    // The first step skips the leading "/", which must not count as a second one; `p` must
    // therefore not point at an empty string. The scan ends at a blank or quote, so "/c
    // /jobs/hill.ut1" is still an option word.
    for (++p; *p && !isCommandBlank(*p) && *p != '"'; ++p)
        if (*p == '/' || *p == '.') return true;
    return false;
}
