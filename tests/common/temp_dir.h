// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh directory in the test program's scratch folder for one test, removed with everything
// in it afterwards.
#pragma once

#include "tests/common/scratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct TempDir {
    std::string path;
    TempDir()
    {
        std::string pattern = testScratchFolder() + "/dir_XXXXXX";
        const char* made = mkdtemp(pattern.data());
        if (!made) {
            // no test can run without its folder, and an empty one would name the root
            fprintf(stderr, "cannot make a folder in %s\n", testScratchFolder().c_str());
            abort();
        }
        path = made;
    }
    TempDir(const TempDir&) = delete;  // one owner removes the folder
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
