// SPDX-License-Identifier: GPL-3.0-or-later
// Advisory whole-file locks between processes: one painter per model. The lock goes with its
// own descriptor, so mapping and copying the file are not affected.
#pragma once

struct FileLock {
    int fd = -1;  // -1: not held
};

enum class LockResult { Taken, HeldElsewhere, Failed };

// Takes an exclusive lock on `path` without waiting. HeldElsewhere when another open file
// holds it; Failed (errno set) when the file cannot be opened.
LockResult lockFile(const char* path, FileLock& lock);
// Drops the lock; safe when none is held.
void unlockFile(FileLock& lock);
// True when the held lock is on the file `path` names (the same file under another name too).
bool lockIsOn(const FileLock& lock, const char* path);
