// SPDX-License-Identifier: GPL-3.0-or-later
// What the file-reader fuzzers share: a folder of their own and the input bytes as a file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A new folder from a mkdtemp pattern ("/tmp/fuzz_view_XXXXXX"); /tmp when none can be made.
inline std::string makeFuzzFolder(const char* pattern)
{
    std::string name = pattern;
    const char* d = mkdtemp(name.data());
    return std::string(d ? d : "/tmp");
}

// The bytes as the whole file `path`; false when it cannot be made.
inline bool writeFuzzInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fwrite(data, 1, size, f);
    fclose(f);
    return true;
}
