// SPDX-License-Identifier: GPL-3.0-or-later
// Trace log: one plain-text file per process, every write flushed so it survives a crash.
#pragma once

// Creates or truncates `fileName` in the working directory and writes `firstText`.
// When the file cannot be created, every later traceLog does nothing.
void traceOpen(const char* fileName, const char* firstText);
// Appends `text` verbatim (callers format first) and flushes.
void traceLog(const char* text);
// printf-style convenience for the timing lines; formats into a 1024-byte buffer.
void traceLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes `lastText` and closes the file.
void traceClose(const char* lastText);
