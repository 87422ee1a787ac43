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

// Settles which model starts and where its companion files lie, before a window exists.
// settleStartFiles drives the work: it parses the options, takes a file name from the command
// line, looks up the current or old job, and derives the names that depend on the triangle file.
// The steps share one JobLocation, and their order matters, because findJobFromControlFiles reads
// the currentJobPath that locateCurrentJob stores. Both of these can change the working directory.
// The language lookup stands apart and touches none of this state.
const char* const kViewerKey = "Software\\Orvel Software\\Scenor";
const char* const kInstallKey = "Software\\Orvel Software\\Install";
const char* const kOldInstallKey = "Software\\Orvel\\Install";

namespace {

// English texts of the strings start-up shows, until a language module serves them.
const StringEntry kStartupStrings[] = {
    {2002, "Command line: \\"},
    {2010, "Cannot get current job name"},
};

bool isBlank(char c) { return isCommandBlank(c); }

// A format with a single %s leaves `b` unused, so one helper serves both kinds of trace line.
void traceText(const char* format, const std::string& a, const std::string& b = std::string())
{
    traceLogf(format, a.c_str(), b.c_str());
}

}  // namespace

// The viewer's names for the shared locale lookup, which its tests and callers use.
unsigned lcidOfLocale(const char* locale) { return lcidOfLocaleName(locale); }

unsigned userDefaultLcid() { return userLocaleLcid(); }

int startLanguageIndex()
{
    int index = defaultLanguageIndex(userDefaultLcid());
    readLanguageSetting(index);
    return index;
}

// A null command line is treated as empty. For "-jl /data/hill.ut1" the word sets useCurrentJob
// and loadLastJob, the blank is skipped, and the returned pointer stands at "/data/hill.ut1",
// since that word is a path.
const char* parseOptions(const char* commandLine, StartOptions& options)
{
    const char* p = commandLine ? commandLine : "";
    for (;;) {
        while (isBlank(*p)) ++p;
        if (*p != '-' && *p != '/') break;
        if (*p == '/' && isPathWord(p)) break;
        // Letters may be joined in one word and come in either case. A second dash, as in "--j",
        // counts as an unknown letter.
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

// An accepted "Current Job" fills the whole location. Otherwise just jobPath and perhaps
// libraryPath are set, and currentJobPath stays as it was, so findJobFromControlFiles can go on to
// the old job file.
void locateCurrentJob(JobLocation& job)
{
    std::string library;
    CurrentJob current;
    if (readCurrentJob(kViewerJobRules, current)) {
        job.currentJobPath = current.value;
        job.jobPath = current.directory;
        job.jobName = current.name;
        job.runName = current.run;
        traceText("\ncurrent path <%s>", current.value);
        traceText("\ncurrent job <%s> current run <%s>", current.name, current.run);
        traceText("\ncurrent directory <%s>", current.directory);
        changeDirectory(current.directory);
        // Without a library setting, the job's own directory serves as the library.
        bool haveLibrary =
            readSetting(SettingsRoot::CurrentUser, kSuiteKey, "Current Library", kSettingShort, library);
        job.libraryPath = haveLibrary ? library : current.directory;
        return;
    }
    if (readSetting(SettingsRoot::CurrentUser, kSuiteKey, "Current Library", kSettingShort, library))
        job.libraryPath = library;

    std::string home;
    if (!readInstallHome(home, kSettingShort) && !readEnvironment("ORVL$PROG", home))
        return;
    std::string directory;
    if (!readCurjobDirectory(home, kViewerJobRules, directory)) return;
    // Moves to the directory first, because the old job file is looked for in the working
    // directory afterwards.
    changeDirectory(directory);
    job.jobPath = directory;
}

bool findJobFromControlFiles(JobLocation& job, std::string& name)
{
    CurrentJob current;
    // Splits the stored path again, so the job fields and the triangle file name come from the
    // same text.
    if (!job.currentJobPath.empty() && splitCurrentJob(job.currentJobPath, kViewerJobRules, current)) {
        job.jobPath = current.directory;
        job.jobName = current.name;
        job.runName = current.run;
        name = currentJobTriangleFile(current, kViewerJobRules);
        changeDirectory(current.directory);
        return true;
    }
    // Cleared before the second attempt, so a caller that ignores the result still sees an empty
    // name on failure.
    name.clear();
    OldJob old;
    if (!readOldjob(kViewerJobRules, old)) return false;
    name = old.fileName;
    return true;
}

void deriveCompanionNames(JobLocation& job)
{
    const std::string& t = job.triangleFileName;
    // the first dot of the file name: a dot in a directory name is not the extension
    size_t sep = lastSeparator(t);
    // For "/data.v2/hill.ut1" the search starts after the second slash and finds the dot before
    // "ut1". The stem keeps that dot, and the character three places after it, "1", is carried
    // over to give "hill.uv1".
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
    // Registered before the first message, since moduleString looks these texts up below.
    addFallbackStrings(kStartupStrings, int(std::size(kStartupStrings)));
    StartOptions& opt = choice.options;
    const char* rest = parseOptions(commandLine, opt);

    // a named file wins over the last job
    std::string named;
    if (*rest && takeCommandLineFile(rest, named) > 0) {
        choice.startName = lowerCase(named);
        choice.fileNamed = true;
        // Without this, the -l step at the end would run as well, although the command line has
        // already chosen the model.
        opt.loadLastJob = false;
    } else if (*rest && commandLineFileTooLong(rest)) {
        showError("The file name is too long: at most %zu characters, %zu of them after the last /", kMaxFileWord,
                  kMaxFileName);
        // A name that was refused must not lead to the last job being opened in its place.
        opt.loadLastJob = false;
    }
    if (opt.unknownLetter) opt.loadLastJob = false;
    if (opt.useCurrentJob) locateCurrentJob(job);

    std::string found;
    // Runs even when a file was named, because it also fills the job fields. The result can be
    // ignored: `found` is empty when there is no job.
    findJobFromControlFiles(job, found);
    job.triangleFileName = choice.fileNamed ? choice.startName : found;
    job.previousTriangleFileName = job.triangleFileName;

    job.logoFile = job.libraryPath + kPathSeparator + "UserLogo.bmp";
    deriveCompanionNames(job);
    // Stored settings come after deriveCompanionNames, which would otherwise overwrite the bitmap
    // name.
    if (auto logo = readTextSetting("UserLogo")) job.logoFile = *logo;
    if (auto bmp = readTextSetting("BMPfile")) job.bitMapFile = *bmp;

    if (opt.unknownLetter)
        showError("%s usage: scenorw [-c] [-j] [-l] [ut file name]", moduleString(2002).c_str());
    if (opt.loadLastJob) {
        if (job.triangleFileName.empty()) {
            showError("%s", moduleString(2010).c_str());
        } else {
            // From here on, a last job is handled like a file named on the command line.
            choice.startName = job.triangleFileName;
            choice.fileNamed = true;
        }
    }
}
