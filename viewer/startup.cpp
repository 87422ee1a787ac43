// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/startup.h"

#include "model/job_files.h"
#include "platform/core/messages.h"
#include "platform/core/env.h"
#include "platform/core/locale.h"
#include "platform/core/settings.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "viewer/viewer_settings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>

const char* const kSuiteKey = "Software\\Orvel Software";
const char* const kViewerKey = "Software\\Orvel Software\\Scenor";
const char* const kInstallKey = "Software\\Orvel Software\\Install";
const char* const kOldInstallKey = "Software\\Orvel\\Install";

namespace {

// English texts of the strings start-up shows, until a language module serves them.
const StringEntry kStartupStrings[] = {
    {2002, "Command line: \\"},
    {2010, "Cannot get current job name"},
};

// Windows locale identifiers of the module languages; the rest falls to English.
struct LanguageLcids {
    int index;
    unsigned lcids[20];
};
const LanguageLcids kLanguageLcids[] = {
    {0, {0x1111}},                                            // Bahasa
    {1, {0x0404, 0x1004}},                                    // Chinese (Traditional)
    {2, {0x0804, 0x0C04}},                                    // Chinese (Simplified)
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
constexpr int kEnglish = 3;

bool isBlank(char c) { return isCommandBlank(c); }

void traceText(const char* format, const std::string& a, const std::string& b = std::string())
{
    traceLogf(format, a.c_str(), b.c_str());
}

}  // namespace

int defaultLanguageIndex(unsigned lcid)
{
    for (const LanguageLcids& row : kLanguageLcids)
        for (unsigned id : row.lcids)
            if (id != 0 && id == lcid) return row.index;
    return kEnglish;
}

// The viewer's names for the shared locale lookup, which its tests and callers use.
unsigned lcidOfLocale(const char* locale) { return lcidOfLocaleName(locale); }

unsigned userDefaultLcid() { return userLocaleLcid(); }

int startLanguageIndex()
{
    int index = defaultLanguageIndex(userDefaultLcid());
    readLanguageSetting(index);
    return index;
}

const char* parseOptions(const char* commandLine, StartOptions& options)
{
    const char* p = commandLine ? commandLine : "";
    for (;;) {
        while (isBlank(*p)) ++p;
        if (*p != '-' && *p != '/') break;
        if (*p == '/' && isPathWord(p)) break;
        for (++p; *p && !isBlank(*p) && *p != '"'; ++p) {
            switch (*p) {
            case 'J': case 'j': options.useCurrentJob = true; break;
            case 'L': case 'l': options.loadLastJob = true; break;
            case 'C': case 'c': options.useCurrentJob = options.loadLastJob = true; break;
            // palette letters: the display defaults replace them when the main window opens
            case '1': case '2': case '3': case '4': case 'A': case 'a': case 'B': case 'b':
            case 'G': case 'g': case 'R': case 'r': break;
            default: options.unknownLetter = true; break;
            }
        }
        // a double quote ends the option word; the quoted text is the file argument
        if (*p == '"') break;
    }
    return p;
}

void locateCurrentJob(JobLocation& job)
{
    std::string value, path, name, run, library;
    if (readSetting(SettingsRoot::CurrentUser, kSuiteKey, "Current Job", kSettingShort, value) &&
        splitCurrentJob(value, path, name, run)) {
        job.currentJobPath = value;
        job.jobPath = path;
        job.jobName = name;
        job.runName = run;
        traceText("\ncurrent path <%s>", value);
        traceText("\ncurrent job <%s> current run <%s>", name, run);
        traceText("\ncurrent directory <%s>", path);
        changeDirectory(path);
        bool haveLibrary =
            readSetting(SettingsRoot::CurrentUser, kSuiteKey, "Current Library", kSettingShort, library);
        job.libraryPath = haveLibrary ? library : path;
        return;
    }
    if (readSetting(SettingsRoot::CurrentUser, kSuiteKey, "Current Library", kSettingShort, library))
        job.libraryPath = library;

    std::string home;
    if (!readInstallHome(home, kSettingShort) && !readEnvironment("ORVL$PROG", home))
        return;
    if (home.size() < 4 || !isAbsolutePath(home)) return;

    std::string line;
    std::string directory;
    if (!readFirstLine(joinPath(home, "curjob"), kCurjobLine, line)) return;
    if (!curjobDirectoryOfLine(line, directory)) return;
    changeDirectory(directory);
    job.jobPath = directory;
}

int findJobFromControlFiles(JobLocation& job, std::string& name)
{
    std::string path, jobName, run;
    if (!job.currentJobPath.empty() && splitCurrentJob(job.currentJobPath, path, jobName, run)) {
        job.jobPath = path;
        job.jobName = jobName;
        job.runName = run;
        name = path + kPathSeparator + jobName + ".ut" + run;
        changeDirectory(path);
        return 1;
    }
    name.clear();
    std::string line;
    if (!readFirstLine("oldjob.dat", kOldjobLine, line)) return 0;
    return oldjobNameOfLine(line, name) ? 1 : 0;
}

void deriveCompanionNames(JobLocation& job)
{
    const std::string& t = job.triangleFileName;
    // the first dot of the file name: a dot in a directory name is not the extension
    size_t sep = lastSeparator(t);
    size_t dot = t.find('.', sep == std::string::npos ? 0 : sep + 1);
    if (dot == std::string::npos) {
        job.viewFileName = t;
        job.bitMapFile = t;
        return;
    }
    std::string stem = t.substr(0, dot + 1);
    job.viewFileName = stem + "uv";
    if (dot + 3 < t.size()) job.viewFileName += t[dot + 3];
    job.bitMapFile = stem + "bmp";
}

void settleStartFiles(const char* commandLine, JobLocation& job, StartChoice& choice)
{
    addFallbackStrings(kStartupStrings, int(std::size(kStartupStrings)));
    StartOptions& opt = choice.options;
    const char* rest = parseOptions(commandLine, opt);

    // a named file wins over the last job
    std::string named;
    if (*rest && takeCommandLineFile(rest, named) > 0) {
        choice.startName = lowerCase(named);
        choice.fileNamed = true;
        opt.loadLastJob = false;
    } else if (*rest && commandLineFileTooLong(rest)) {
        showError("The file name is too long: at most %zu characters, %zu of them after the last /", kMaxFileWord,
                  kMaxFileName);
        opt.loadLastJob = false;
    }
    if (opt.unknownLetter) opt.loadLastJob = false;
    if (opt.useCurrentJob) locateCurrentJob(job);

    std::string found;
    findJobFromControlFiles(job, found);
    job.triangleFileName = choice.fileNamed ? choice.startName : found;
    job.previousTriangleFileName = job.triangleFileName;

    job.logoFile = job.libraryPath + kPathSeparator + "UserLogo.bmp";
    deriveCompanionNames(job);
    if (auto logo = readTextSetting("UserLogo")) job.logoFile = *logo;
    if (auto bmp = readTextSetting("BMPfile")) job.bitMapFile = *bmp;

    if (opt.unknownLetter)
        showError("%s usage: scenorw [-c] [-j] [-l] [ut file name]", moduleString(2002).c_str());
    if (opt.loadLastJob) {
        if (job.triangleFileName.empty()) {
            showError("%s", moduleString(2010).c_str());
        } else {
            choice.startName = job.triangleFileName;
            choice.fileNamed = true;
        }
    }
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
