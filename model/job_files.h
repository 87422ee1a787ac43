// SPDX-License-Identifier: GPL-3.0-or-later
// The job location both programs use: the file named on the command line, the "Current Job"
// value of the settings store, and the first lines of the job control files "curjob" and
// "oldjob.dat". Where the programs' rules differ, a row of JobRules says how; the callers keep
// their own traces and where they look for the suite's home.
#pragma once

#include <cstddef>
#include <string>

// How one program reads the job's texts.
struct JobRules {
    size_t currentJobCapacity;  // read buffer of "Current Job", terminating zero included
    size_t minJobName;          // fewest characters between the last separator and the dot
    size_t curjobLine;          // "curjob" line buffer (fgets size)
    size_t oldjobLine;          // "oldjob.dat" line buffer (fgets size)
    size_t oldjobMin, oldjobMax;  // accepted "oldjob.dat" line lengths, line feed included
    bool oldjobLineFeed;        // the "oldjob.dat" line must end in a line feed
    bool nameWithDirectory;     // the current job's triangle file is named with its directory
};
extern const JobRules kViewerJobRules;   // a job name of at least 3, "hillside1" exactly
extern const JobRules kPainterJobRules;  // a job name of at least 4, any "oldjob.dat" job name

// An accepted "Current Job" value and its parts ("/jobs/hill.ut1": "/jobs", "hill", "1").
struct CurrentJob {
    std::string value, directory, name, run;
};
// A job named by "oldjob.dat": its triangle file ("hillside.ut1"), job name and run.
struct OldJob {
    std::string fileName, name;
    char run = 0;
};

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

// A command line as the programs get it, word by word. Option words (and a legacy one-string
// line: an option word holding a blank, with everything after it) go to `legacy` for the suite's
// parser; the first other word names the model as it is, blanks and letter case kept, with a
// relative folder made absolute from the working directory at the call.
struct CommandWords {
    std::string legacy;
    std::string pathWord;
};
CommandWords splitCommandWords(int argc, char** argv);
// The message for a file word or name past kMaxFileWord or kMaxFileName.
void showFileNameTooLong();
// Goes into the folder of a path word and returns the name to open there ("" when the name
// is empty or longer than 259 characters).
std::string enterPathWordFolder(const std::string& pathWord);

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
                     std::string& runName, const JobRules& rules = kViewerJobRules);
// The same into `job`, with the value kept.
bool splitCurrentJob(const std::string& value, const JobRules& rules, CurrentJob& job);
// "Current Job" of the suite's key in the settings store, when it passes the checks.
bool readCurrentJob(const JobRules& rules, CurrentJob& job);
// The current job's triangle file: "hill.ut1", with its directory by the rules.
std::string currentJobTriangleFile(const CurrentJob& job, const JobRules& rules);

// The job directory of a "curjob" first line (an absolute path of at least 4 characters with
// its line feed, which is removed); false when the line fails.
bool curjobDirectoryOfLine(std::string line, std::string& directory);
// The same over a "curjob" file's bytes.
bool curjobDirectoryOf(const unsigned char* data, size_t size, std::string& directory);
// The job directory of the "curjob" file in `home`, which must be an absolute path of at least
// 4 characters; false when the home, the file or its line fails.
bool readCurjobDirectory(const std::string& home, const JobRules& rules, std::string& directory);

// The triangle file name of an "oldjob.dat" first line: eight characters of job name, the run
// character and the line feed ("hillside1" -> "hillside.ut1", lower case); false otherwise.
bool oldjobNameOfLine(const std::string& line, std::string& name);
// By the rules: the job name (all but the last character, the line feed dropped) and the run.
bool oldjobOfLine(const std::string& line, const JobRules& rules, OldJob& job);
// The same over an "oldjob.dat" file's bytes.
bool oldjobNameOf(const unsigned char* data, size_t size, std::string& name,
                  const JobRules& rules = kViewerJobRules);
// "oldjob.dat" of the working directory.
bool readOldjob(const JobRules& rules, OldJob& job);

// `s` with ASCII letters in lower case, as names are compared and stored.
std::string lowerCase(std::string s);
// `path` with its file name (not its folders) in lower case: the name the viewer gives every
// model it opens, which the file's own letter case still opens.
std::string withLowerCaseName(const std::string& path);
