// SPDX-License-Identifier: GPL-3.0-or-later
// Trace log: one plain-text file per process, every write flushed so it survives a crash.
#pragma once

// Creates or truncates `fileName` in the working directory and writes `firstText`.
// When the file cannot be created, every later traceLog does nothing.
void traceOpen(const char* fileName, const char* firstText);
// As traceOpen, but the file is neither made nor touched until traceCommit: what is traced
// meanwhile is kept. A program refused at start (its model held by another) calls traceDrop
// and leaves the trace of the one that runs alone. The name is taken from the working
// directory of now.
void traceOpenHeld(const char* fileName, const char* firstText);
// Opens the held file (truncating it) and writes what was kept; nothing when none is held.
void traceCommit();
// Forgets the held trace without making its file.
void traceDrop();
// Appends `text` verbatim (callers format first) and flushes.
void traceLog(const char* text);
// printf-style convenience for the timing lines; formats into a 1024-byte buffer.
void traceLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes `lastText` and closes the file (a held trace is committed first).
void traceClose(const char* lastText);
