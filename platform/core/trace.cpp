// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/trace.h"

#include "platform/core/env.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
FILE* traceFile = nullptr;
bool held = false;
std::string heldName, heldText;
}

void traceOpen(const char* fileName, const char* firstText)
{
    traceDrop();
    if (traceFile) fclose(traceFile);
    traceFile = fopen(fileName, "w");
    traceLog(firstText);
}

void traceOpenHeld(const char* fileName, const char* firstText)
{
    traceDrop();
    if (traceFile) fclose(traceFile);
    traceFile = nullptr;
    heldName = fileName;
    if (!isAbsolutePath(heldName)) heldName = joinPath(workingDirectory(), heldName);
    heldText = firstText;
    held = true;
}

void traceCommit()
{
    if (!held) return;
    held = false;
    traceFile = fopen(heldName.c_str(), "w");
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
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    traceLog(buf);
}

void traceClose(const char* lastText)
{
    traceCommit();
    traceLog(lastText);
    if (traceFile) fclose(traceFile);
    traceFile = nullptr;
}
