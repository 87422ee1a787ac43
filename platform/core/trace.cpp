// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/trace.h"

#include <cstdarg>
#include <cstdio>

namespace {
FILE* traceFile = nullptr;
}

void traceOpen(const char* fileName, const char* firstText)
{
    if (traceFile) fclose(traceFile);
    traceFile = fopen(fileName, "w");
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
