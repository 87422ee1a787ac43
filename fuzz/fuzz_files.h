// SPDX-License-Identifier: GPL-3.0-or-later
// What the file-reader fuzzers share: a folder of their own and the input bytes as a file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A new folder named from `stem` ("fuzz_view") in the temporary folder, removed with its files
// when the fuzzer ends; the temporary folder itself, kept, when none can be made.
struct FuzzFolder {
    std::string path;
    bool made = false;
    explicit FuzzFolder(const char* stem)
    {
        const char* tmp = getenv("TMPDIR");
        std::string parent = tmp && tmp[0] == '/' ? tmp : "/tmp";
        std::string pattern = parent + "/" + stem + "_XXXXXX";
        made = mkdtemp(pattern.data()) != nullptr;
        path = made ? pattern : parent;
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        if (made) std::filesystem::remove_all(path, ignored);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;
};

// The bytes as the whole file `path`; false when it cannot be made.
inline bool writeFuzzInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fwrite(data, 1, size, f);
    fclose(f);
    return true;
}
