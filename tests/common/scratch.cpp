// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

struct Scratch {
    std::string path;
    pid_t owner = 0;  // only the process that made the folder removes it, not a forked child
    Scratch()
    {
        // started by a test program: the parent's folder, which the parent removes
        const char* parentFolder = getenv("TS_TEST_SCRATCH");
        std::error_code ec;
        if (parentFolder && parentFolder[0] == '/' && std::filesystem::is_directory(parentFolder, ec)) {
            path = parentFolder;
            return;
        }
        const char* base = getenv("TMPDIR");
        std::string parent = base && base[0] == '/' ? base : "/tmp";
        while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
        std::string pattern = parent + "/ts_test_XXXXXX";
        if (!mkdtemp(pattern.data())) {
            // the tests still run, in the folder they were given, and nothing is removed
            fprintf(stderr, "cannot make a scratch folder in %s: %s\n", parent.c_str(), strerror(errno));
            path = parent;
            return;
        }
        path = pattern;
        owner = getpid();
        setenv("TEST_TMPDIR", path.c_str(), 1);
        setenv("TS_TEST_SCRATCH", path.c_str(), 1);
    }
    ~Scratch()
    {
        if (owner != getpid()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

Scratch& scratch()
{
    static Scratch s;
    return s;
}

// made before main, where some test programs start Qt before the tests
const bool kMadeBeforeMain = (scratch(), true);

}  // namespace

const std::string& testScratchFolder() { return scratch().path; }
