// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the readers of the job control files ("oldjob.dat", "curjob") and the first-line read
// under both programs' line capacities. Seeds: fuzz/seeds/control_files.
#include "model/job_files.h"
#include "platform/core/env.h"
#include "viewer/startup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string name, directory;
    if (oldjobNameOf(data, size, name) && name.size() != 12) abort();
    if (curjobDirectoryOf(data, size, directory) && (directory.empty() || directory[0] != '/')) abort();
    for (size_t capacity : {0, 1, 2, 64, 260, 261, 1025}) {
        std::string line = firstLineOf(data, size, capacity);
        if (capacity > 0 && line.size() > capacity - 1) abort();
    }
    // the same bytes as a "Current Job" value and as the rest of a command line
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string path, job, run;
    if (splitCurrentJob(text, path, job, run) && run.size() != 1) abort();
    std::string zeroCut = text.substr(0, text.find('\0'));
    StartOptions options;
    const char* rest = parseOptions(zeroCut.c_str(), options);
    std::string file;
    if (takeCommandLineFile(rest, file) > 259) abort();
    JobLocation location;
    location.triangleFileName = text;
    deriveCompanionNames(location);
    return 0;
}
