// SPDX-License-Identifier: GPL-3.0-or-later
// Files may grow to a set size only while a FileSizeLimit lives: a longer write fails with EFBIG.
#pragma once

#include <sys/resource.h>

#include <csignal>

struct FileSizeLimit {
    rlimit before{};
    void (*oldHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before);
        oldHandler = signal(SIGXFSZ, SIG_IGN);  // the write reports the failure instead
        rlimit r = before;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before);
        signal(SIGXFSZ, oldHandler);
    }
};
