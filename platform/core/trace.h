// SPDX-License-Identifier: GPL-3.0-or-later
// Trace log: one plain-text file per process, every write flushed so it survives a crash.
#pragma once

#include <string>

// Creates or truncates `fileName` in the working directory and writes `firstText`. When a bare
// name's working directory cannot be written (or is the program's own folder) the file goes into
// traceStateFolder(); when it cannot be created, every later traceLog does nothing.
void traceOpen(const char* fileName, const char* firstText);
// $XDG_STATE_HOME/terrain-suite, by default ~/.local/state/terrain-suite.
std::string traceStateFolder();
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
// With TS_TRACE_TIMES set in the environment, "\nat MS WHAT" with the steady clock in
// milliseconds (three decimals): where the time of a picture goes, from the key to the screen.
// Nothing is written otherwise, so the trace keeps its usual lines.
bool traceTimesOn();
void traceStamp(const char* what);
// Writes `lastText` and closes the file (a held trace is committed first).
void traceClose(const char* lastText);
