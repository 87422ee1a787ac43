// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/trace.h"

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
FILE* traceFile = nullptr;

std::string realDirectory(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// Creates each missing folder of `path` (user only); false when the last one is not there.
bool makeFolders(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0700);
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
    if (traceFile) fclose(traceFile);
    traceFile = nullptr;
    // the job folder when it can be written; never the program's own installed folder
    bool named = strchr(fileName, '/') != nullptr;
    bool here = named || (access(".", W_OK) == 0 && realDirectory(".") != realDirectory(programDirectory()));
    if (here) traceFile = fopen(fileName, "w");
    if (!traceFile && !named) {
        std::string folder = traceStateFolder();
        if (makeFolders(folder)) traceFile = fopen((folder + "/" + fileName).c_str(), "w");
    }
    traceLog(firstText);
}

void traceLog(const char* text)
{
    if (!traceFile) return;
    fputs(text, traceFile);
    fflush(traceFile);
}

void traceLogf(const char* format, ...)
{
    if (!traceFile) return;
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    traceLog(buf);
}

void traceClose(const char* lastText)
{
    traceLog(lastText);
    if (traceFile) fclose(traceFile);
    traceFile = nullptr;
}
