// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/trace.h"

#include "platform/core/env.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/modules.h"

namespace {
// Sends trace text to one open file, or keeps it in memory while a trace is held. traceLog is
// where the other calls end up: while held is set it appends to heldText, otherwise it writes to
// traceFile, and with neither it does nothing. traceCommit turns a held trace into a file,
// traceDrop forgets it, and traceClose commits before it closes.
FILE* traceFile = nullptr;
bool held = false;
std::string heldName, heldText;

std::string realDirectory(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// Creates each missing folder of `path` (user only); false when the last one is not there.
bool makeFolders(const std::string& path)
{
    // Starts at 1 to pass a leading slash: "/a/b" makes "/a", then "/a/b". mkdir results are
    // ignored because folders that exist fail too; the stat at the end decides.
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0700);
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where a trace of this name goes, seen from the working directory of now: a bare name into the
// job folder when it can be written, never into the program's own installed folder.
std::string tracePath(const char* fileName)
{
    if (strchr(fileName, '/')) return fileName;
    bool here = access(".", W_OK) == 0 && realDirectory(".") != realDirectory(programDirectory());
    return joinPath(here ? workingDirectory() : traceStateFolder(), fileName);
}

FILE* createTrace(const std::string& path)
{
    // Done here and not in tracePath, so a held trace that is dropped leaves no new folder behind.
    if (path.rfind(traceStateFolder() + "/", 0) == 0) makeFolders(traceStateFolder());
    return fopen(path.c_str(), "w");
}
}  // namespace

std::string traceStateFolder()
{
    const char* state = getenv("XDG_STATE_HOME");
    if (state && *state == '/') return std::string(state) + "/terrain-suite";
    const char* home = getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/state/terrain-suite";
}

void traceOpen(const char* fileName, const char* firstText)
{
    // Must come before traceLog: with held still set, firstText would go to memory and not to the
    // new file.
    traceDrop();
    if (traceFile) fclose(traceFile);
    traceFile = createTrace(tracePath(fileName));
    traceLog(firstText);
}

void traceOpenHeld(const char* fileName, const char* firstText)
{
    traceDrop();
    if (traceFile) fclose(traceFile);
    traceFile = nullptr;
    heldName = tracePath(fileName);
    heldText = firstText;
    held = true;
}

void traceCommit()
{
    if (!held) return;
    // Cleared before traceLog, which would otherwise append heldText to itself and leave the file
    // empty.
    held = false;
    traceFile = createTrace(heldName);
    traceLog(heldText.c_str());
    heldText.clear();
}

void traceDrop()
{
    held = false;
    heldText.clear();
}

void traceLog(const char* text)
{
    if (held) {
        heldText += text;
        return;
    }
    if (!traceFile) return;
    fputs(text, traceFile);
    fflush(traceFile);
}

void traceLogf(const char* format, ...)
{
    if (!traceFile && !held) return;
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    // Text past 1023 bytes is cut off.
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    traceLog(buf);
}

bool traceTimesOn()
{
    // The environment is read once, on the first call; an empty value and "0" count as off.
    static const bool on = [] {
        const char* e = getenv("TS_TRACE_TIMES");
        return e && *e && strcmp(e, "0") != 0;
    }();
    return on;
}

void traceStamp(const char* what)
{
    if (!traceTimesOn() || (!traceFile && !held)) return;
    using namespace std::chrono;
    double ms = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() * 0.001;
    traceLogf("\nat %.3f %s", ms, what);
}

void traceClose(const char* lastText)
{
    traceCommit();
    traceLog(lastText);
    if (traceFile) fclose(traceFile);
    traceFile = nullptr;
}
