// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// One descriptor carries a whole lock: lockFile stores it, unlockFile gives it back, and lockIsOn
// compares its device and inode with those of a path.
LockResult lockFile(const char* path, FileLock& lock)
{
    // A lock already in `lock` goes first, so a failed call leaves it holding nothing.
    unlockFile(lock);
    // non-blocking open: a FIFO named like a model must not stall the painter
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return LockResult::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may change errno, which still has to tell a held lock from a real failure.
        int e = errno;
        close(fd);
        errno = e;
        return e == EWOULDBLOCK ? LockResult::HeldElsewhere : LockResult::Failed;
    }
    lock.fd = fd;
    return LockResult::Taken;
}

void unlockFile(FileLock& lock)
{
    if (lock.fd < 0) return;
    flock(lock.fd, LOCK_UN);
    close(lock.fd);
    lock.fd = -1;
}

bool lockIsOn(const FileLock& lock, const char* path)
{
    struct stat held, named;
    if (lock.fd < 0 || fstat(lock.fd, &held) != 0 || stat(path, &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}
