// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter/startup.h"

#include <cctype>
#include <cstring>

#include "painter/painter_settings.h"
#include "model/job_files.h"
#include "painter/painter_state.h"
#include "platform/core/messages.h"
#include "painter_engine/painter_model.h"
#include "platform/core/env.h"
#include "platform/core/locale.h"
#include "platform/core/settings.h"
#include "platform/core/trace.h"

namespace painter {

namespace {

constexpr const char* SUITE_KEY = "Software\\Orvel Software";
constexpr int ENGLISH = 3;
constexpr size_t CURJOB_LINE = 1025;  // at most 1024 characters
constexpr size_t OLDJOB_LINE = 260;   // at most 259 characters with the line feed

// The painter's locale table: index 1 is Simplified and 2 Traditional Chinese.
struct LanguageLcids {
    int index;
    unsigned lcids[20];
};
const LanguageLcids LANGUAGE_LCIDS[] = {
    {0, {0x1111}},                                            // Bahasa
    {1, {0x0804, 0x0C04}},                                    // Chinese (Simplified)
    {2, {0x0404, 0x1004}},                                    // Chinese (Traditional)
    {4, {0x040C, 0x080C, 0x0C0C, 0x100C, 0x140C}},            // French
    {5, {0x0407, 0x0807, 0x0C07, 0x1007, 0x1407}},            // German
    {6, {0x0410, 0x0810}},                                    // Italian
    {7, {0x0411}},                                            // Japanese
    {8, {0x0412}},                                            // Korean
    {9, {0x0416, 0x0816}},                                    // Portuguese
    {10, {0x040A, 0x080A, 0x0C0A, 0x100A, 0x140A, 0x180A, 0x1C0A, 0x200A, 0x240A, 0x280A,
          0x2C0A, 0x300A, 0x340A, 0x380A, 0x3C0A, 0x400A, 0x440A, 0x480A, 0x4C0A, 0x500A}},  // Spanish
    {11, {0x041E}},                                           // Thai
};

bool isBlank(char c) { return isCommandBlank(c); }

void applyOptionLetter(char c, PainterState& p)
{
    ColourScheme& s = p.engine.palette.scheme;
    // letters outside "1".."r" are not options
    if (c < '1' || c > 'r') return;
    switch (c) {
    case 'C': case 'c': case 'J': case 'j': p.useRegistryJob = true; break;
    case 'K': case 'k': p.useRegistryJob = false; break;
    case '1': s.grey = true; break;
    case '2': case 'R': case 'r': s.red = true; break;
    case '3': case 'g': s.green = true; break;
    case '4': s.blue = true; break;
    case 'A': case 'a': s.allHues = true; break;
    default: break;  // B, b and the rest: no effect
    }
}

void traceJob(const char* format, const PainterState& p, const std::string& last)
{
    std::string run(1, p.runName ? p.runName : ' ');
    if (!p.runName) run.clear();
    traceLogf(format, p.jobName.c_str(), run.c_str(), p.jobPath.c_str(), last.c_str());
}

}  // namespace

int defaultLanguageIndex(unsigned lcid)
{
    for (const LanguageLcids& row : LANGUAGE_LCIDS)
        for (unsigned id : row.lcids)
            if (id != 0 && id == lcid) return row.index;
    return ENGLISH;
}

int startLanguageIndex()
{
    int index = defaultLanguageIndex(userLocaleLcid());
    int stored;
    if (readLanguage(stored)) index = stored;
    return index;
}

const char* parseOptions(const char* commandLine, PainterState& p)
{
    const char* s = commandLine ? commandLine : "";
    for (;;) {
        while (isBlank(*s)) ++s;
        if (*s != '-' && *s != '/') break;
        if (*s == '/' && isPathWord(s)) break;
        for (++s; *s && !isBlank(*s) && *s != '"'; ++s) applyOptionLetter(*s, p);
        if (*s == '"') break;  // a double quote ends the option word and starts the file argument
    }
    return s;
}

size_t takeCommandLineFile(const char* rest, std::string& name, size_t capacity)
{
    // the suite's rule, the same as the viewer's
    return ::takeCommandLineFile(rest, name, capacity);
}

std::string findLibraryDirectory()
{
    std::string dir;
    if (readSetting(SettingsRoot::CurrentUser, SUITE_KEY, "Current Library", 260, dir) && !dir.empty()) return dir;
    if (readEnvironment("ORVL$LIB", dir)) return dir;
    if (readInstallHome(dir) && !dir.empty()) return dir;
    if (readEnvironment("ORVL$PROG", dir)) return dir;
    return "";
}

void locateCurrentJob(PainterState& p)
{
    p.jobPath = "/orvel";
    std::string value;
    if (readSetting(SettingsRoot::CurrentUser, SUITE_KEY, "Current Job", 260, value)) {
        size_t dot = value.rfind('.'), sep = lastSeparator(value);
        if (dot != std::string::npos && sep != std::string::npos && value.size() - dot - 1 == 3 && dot > sep &&
            dot - sep - 1 > 3) {
            p.currentJobPath = value;
            std::string dir = value.substr(0, sep);
            changeDirectory(dir);
            p.jobPath = dir;
            p.runName = value.back();
            p.jobName = value.substr(sep + 1, dot - sep - 1);
            traceJob("\nCurrent job <%s> run <%s>\nCurrent Directory <%s>\nPath <%s>\n", p, value);
            return;
        }
    }
    std::string library = findLibraryDirectory();
    if (library.size() <= 3 || !isAbsolutePath(library)) return;
    std::string line;
    if (!readFirstLine(joinPath(library, "curjob"), CURJOB_LINE, line)) return;
    if (line.size() < 4 || !isAbsolutePath(line) || line.back() != '\n') return;
    line.pop_back();
    changeDirectory(line);
    traceJob("\nCurrent job (2) <%s> run <%s>\nCurrent Directory <%s>\nPath <%s>\n", p, line);
}

bool findJobFromControlFiles(PainterState& p, std::string& name)
{
    p.libraryPath = findLibraryDirectory();
    const std::string& c = p.currentJobPath;
    if (!c.empty()) {
        size_t dot = c.rfind('.'), sep = lastSeparator(c);
        if (dot != std::string::npos && sep != std::string::npos && sep < dot && c.size() - dot - 1 == 3) {
            std::string file = c.substr(sep + 1);
            size_t fileDot = dot - sep - 1;
            file[fileDot + 1] = 'u';
            file[fileDot + 2] = 't';
            name = file;
            p.runName = c.back();
            p.jobName = c.substr(sep + 1, dot - sep - 1);
            p.jobPath = c.substr(0, sep);
            traceLogf("\nCurrent job <%s> and run <%c>\nCurrent directory <%s>\nControl Path <%s>\nLibrary <%s>\n",
                      p.jobName.c_str(), p.runName, p.jobPath.c_str(), c.c_str(), p.libraryPath.c_str());
            return true;
        }
        traceLog("\nfile failed \n");
    }
    std::string line;
    if (!readFirstLine("oldjob.dat", OLDJOB_LINE, line)) return false;
    if (line.size() <= 4 || line.size() > 200) return false;  // "hil" and its line feed is too short
    if (line.back() == '\n') line.pop_back();
    // the job name directly followed by the run character
    if (line.size() < 2) return false;
    char run = line.back();
    std::string job = line.substr(0, line.size() - 1);
    name = lowerCase(job + ".ut" + run);
    p.runName = run;
    p.jobName = job;
    return true;
}

int findTriangleFileName(PainterState& p, const char* rest)
{
    if (p.useRegistryJob) locateCurrentJob(p);
    std::string name;
    if (rest && *rest) takeCommandLineFile(rest, name);
    if (name.empty() && rest && commandLineFileTooLong(rest)) {
        showError("The file name is too long: at most %zu characters, %zu of them after the last /", kMaxFileWord,
                  kMaxFileName);
        return 1;
    }
    if (name.empty() && !findJobFromControlFiles(p, name)) {
        showError("Can't get current job name");
        return 1;
    }
    std::string jobBase;
    char run = 0;
    if (checkTriangleFileName(name.c_str(), jobBase, run) != 0) return 1;
    p.triangleFileName = name;
    p.settings.referenceJob.job = jobBase;
    p.settings.referenceJob.run = run;
    return 0;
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

}  // namespace painter
