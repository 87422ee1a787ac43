// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up services of the viewer that need no window: options of the command line, the file
// named on it, where the current job lies (settings store, "curjob", "oldjob.dat"), the names
// derived from the triangle file, and the language of the user's locale. The pure readers of
// the job's texts that the painter shares are in model/job_files.h.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/program_start.h"

// Where the job's files lie and which model starts. Part of the viewer state; tests build one
// in a line. Paths use "/"; an empty text means "not found yet".
struct JobLocation {
    std::string currentJobPath;  // "Current Job" of the settings store once accepted
    std::string jobPath;         // directory of the current job
    std::string jobName;         // triangle file name before its dot
    std::string runName;         // run character
    std::string libraryPath;     // library directory of the suite
    std::string triangleFileName;
    std::string previousTriangleFileName;
    std::string viewFileName;    // single-view file: hill.ut1 -> hill.uv1
    std::string bitMapFile;      // image export: hill.ut1 -> hill.bmp
    std::string logoFile;        // printing logo
};

// Option letters seen by parseOptions.
struct StartOptions {
    bool useCurrentJob = false;  // -j (or -c)
    bool loadLastJob = false;    // -l (or -c)
    bool unknownLetter = false;  // shows the usage message; cancels -l
};

// Settings keys and the values the viewer reads at start.
extern const char* const kViewerKey;     // "Software\Orvel Software\Scenor"
extern const char* const kInstallKey;    // "Software\Orvel Software\Install"
extern const char* const kOldInstallKey; // "Software\Orvel\Install"

// Language index of a locale identifier (Windows LCID); 3 (English) for any not listed.
inline int defaultLanguageIndex(unsigned lcid) { return languageIndexOfLcid(lcid, LanguageNumbering::Viewer); }
// LCID of a POSIX locale name such as "de_DE.UTF-8" (0x0407); 0x0409 for "C", "POSIX" or ""
// and for languages we do not know.
unsigned lcidOfLocale(const char* locale);
// The user's default locale from LC_ALL, LC_MESSAGES, then LANG (the first that is set).
unsigned userDefaultLcid();
// The language to load at start: the locale's, replaced by a numeric "Language" setting.
int startLanguageIndex();

// Consumes the option words at the front of `commandLine`; returns where the file argument
// begins (past the blanks). A word starting with "/" that holds another "/" or a "." is a
// path, not an option word.
const char* parseOptions(const char* commandLine, StartOptions& options);
// Fills the job location from "Current Job", else from the "curjob" file of the home directory.
void locateCurrentJob(JobLocation& job);
// True with `name` from `currentJobPath` (changing to its directory) or from "oldjob.dat" in
// the working directory; false with `name` empty when neither gives one.
bool findJobFromControlFiles(JobLocation& job, std::string& name);
// viewFileName and bitMapFile from triangleFileName.
void deriveCompanionNames(JobLocation& job);

// What start-up settles before the windows: the options, the model to load and the file names.
struct StartChoice {
    StartOptions options;
    std::string startName;  // the model LoadModel gets; empty: none
    bool fileNamed = false; // the name came from the command line or from -l
};
// Runs the start-up steps that need no window, in their order, with their messages
// (usage, "Cannot get current job name") and traces.
void settleStartFiles(const char* commandLine, JobLocation& job, StartChoice& choice);
