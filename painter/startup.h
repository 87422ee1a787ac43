// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up services of the painter that need no window: its option letters, the file named on
// the command line, where the current job lies (settings store, "curjob", "oldjob.dat"), which
// triangle file starts, and the language of the user's locale. The names live in a namespace
// of their own as the viewer has services of the same names; the job's texts are read by the
// shared job location (model/job_files.h) with the painter's rules.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/program_start.h"

struct PainterState;

namespace painter {

constexpr size_t NAME_CAPACITY = 260;

// Language index of a locale identifier (LCID): the painter's table (its two Chinese indexes
// are the other way round from the viewer's); 3 (English) for any not listed.
inline int defaultLanguageIndex(unsigned lcid) { return languageIndexOfLcid(lcid, LanguageNumbering::Painter); }
// The locale's index, replaced by the stored "Language" value when there is one.
int startLanguageIndex();

// Consumes the option words at the front of `commandLine` into `p` (useRegistryJob and the
// palette scheme flags); returns where the file argument begins. A word starting with "/"
// that holds another "/" or a "." is a path, not an option word.
const char* parseOptions(const char* commandLine, PainterState& p);
// The file argument's name part into `name`; its length, 0 when there is none or a length
// check fails (nothing is copied then).
size_t takeCommandLineFile(const char* rest, std::string& name, size_t capacity = NAME_CAPACITY);

// "Current Job" of the settings store, else the job directory of the library's "curjob"
// file; changes the working directory to the job's.
void locateCurrentJob(PainterState& p);
// The library directory into libraryPath, then the triangle file name from currentJobPath or
// from "oldjob.dat" in the working directory. False when neither gives one.
bool findJobFromControlFiles(PainterState& p, std::string& name);
// Settles triangleFileName and the reference job: true when done, false after a message.
bool findTriangleFileName(PainterState& p, const char* rest);

// The library directory: "Current Library", ORVL$LIB, the install home, ORVL$PROG; "" for none.
std::string findLibraryDirectory();
}  // namespace painter
