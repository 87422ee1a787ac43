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
#include "platform/core/program_start.h"
#include "platform/core/settings.h"
#include "platform/core/trace.h"

namespace painter {

namespace {

// Turns the command line and the stored job information into the start state of the painter.
// parseOptions eats the option words and returns the rest, which findTriangleFileName takes as a
// file name; without one it falls back on the current job and then on the old job. Results go into
// the shared PainterState, so options must be parsed first: useRegistryJob decides whether
// locateCurrentJob runs and fills currentJobPath, which findJobFromControlFiles reads.
bool isBlank(char c) { return isCommandBlank(c); }

// Each letter of an option word acts alone, so "-12" sets grey and then red. Scheme flags are only
// set here, never cleared; for useRegistryJob the last letter wins.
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

int startLanguageIndex()
{
    int index = languageIndexOfLcid(userLocaleLcid(), LanguageNumbering::Painter);
    int stored;
    if (readLanguage(stored)) index = stored;
    return index;
}

// With "-k /1 /data/a.ut1" the first word clears useRegistryJob, the second sets grey, and the
// third is a path word, so the result points at its leading slash. The pointer lies inside
// commandLine, which must outlive it; a null commandLine gives an empty literal.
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

// The leading :: reaches the global function; without it the call would find this one and recurse
// without end.
size_t takeCommandLineFile(const char* rest, std::string& name, size_t capacity)
{
    // the suite's rule, the same as the viewer's
    return ::takeCommandLineFile(rest, name, capacity);
}

std::string findLibraryDirectory()
{
    std::string dir;
    if (readSetting(SettingsRoot::CurrentUser, kSuiteKey, "Current Library", 260, dir) && !dir.empty()) return dir;
    if (readEnvironment("ORVL$LIB", dir)) return dir;
    if (readInstallHome(dir) && !dir.empty()) return dir;
    if (readEnvironment("ORVL$PROG", dir)) return dir;
    return "";
}

void locateCurrentJob(PainterState& p)
{
    // Fallback path: it stays when only the "curjob" directory is found, as that branch moves the
    // working directory and leaves the job fields alone.
    p.jobPath = "/orvel";
    CurrentJob job;
    if (readCurrentJob(kPainterJobRules, job)) {
        p.currentJobPath = job.value;
        changeDirectory(job.directory);
        p.jobPath = job.directory;
        p.runName = job.run.back();
        p.jobName = job.name;
        traceJob("\nCurrent job <%s> run <%s>\nCurrent Directory <%s>\nPath <%s>\n", p, job.value);
        return;
    }
    std::string directory;
    if (!readCurjobDirectory(findLibraryDirectory(), kPainterJobRules, directory)) return;
    changeDirectory(directory);
    traceJob("\nCurrent job (2) <%s> run <%s>\nCurrent Directory <%s>\nPath <%s>\n", p, directory);
}

bool findJobFromControlFiles(PainterState& p, std::string& name)
{
    p.libraryPath = findLibraryDirectory();
    if (!p.currentJobPath.empty()) {
        CurrentJob job;
        if (splitCurrentJob(p.currentJobPath, kPainterJobRules, job)) {
            name = currentJobTriangleFile(job, kPainterJobRules);
            p.runName = job.run.back();
            p.jobName = job.name;
            p.jobPath = job.directory;
            traceLogf("\nCurrent job <%s> and run <%c>\nCurrent directory <%s>\nControl Path <%s>\nLibrary <%s>\n",
                      p.jobName.c_str(), p.runName, p.jobPath.c_str(), job.value.c_str(), p.libraryPath.c_str());
            return true;
        }
        traceLog("\nfile failed \n");
    }
    OldJob old;
    if (!readOldjob(kPainterJobRules, old)) return false;
    name = old.fileName;
    p.runName = old.run;
    p.jobName = old.name;
    return true;
}

bool findTriangleFileName(PainterState& p, const char* rest)
{
    if (p.useRegistryJob) locateCurrentJob(p);
    std::string name;
    if (rest && *rest) takeCommandLineFile(rest, name);
    // An empty name has two causes, no file argument or one refused for its length; the latter
    // must stop here, or another job would open in place of the one asked for.
    if (name.empty() && rest && commandLineFileTooLong(rest)) {
        showError("The file name is too long: at most %zu characters, %zu of them after the last /", kMaxFileWord,
                  kMaxFileName);
        return false;
    }
    if (name.empty() && !findJobFromControlFiles(p, name)) {
        showError("Can't get current job name");
        return false;
    }
    std::string jobBase;
    char run = 0;
    if (!checkTriangleFileName(name.c_str(), jobBase, run)) return false;
    // Reached only after the check has passed, so a refused name leaves triangleFileName and the
    // reference job as they were.
    p.triangleFileName = name;
    p.settings.referenceJob.job = jobBase;
    p.settings.referenceJob.run = run;
    return true;
}

}  // namespace painter
