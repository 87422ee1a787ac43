// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/temp_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "platform/core/env.h"

namespace {

constexpr int NAME_TRIES = 100;  // as mkstemp: far more than a folder full of leftovers needs

std::string folderOf(const std::string& name)
{
    std::string dir = directoryPart(name);
    if (!dir.empty()) return dir;
    return name.empty() || name[0] != kPathSeparator ? std::string(".") : std::string(1, kPathSeparator);
}

// Six letters or digits, different in every process and on every call.
std::string uniqueSuffix()
{
    static std::mt19937_64 random = [] {
        std::random_device device;
        uint64_t seed = (uint64_t(device()) << 32) ^ device() ^ uint64_t(getpid()) ^
                        uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        return std::mt19937_64(seed);
    }();
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(6, '0');
    for (char& c : s) c = letters[random() % (sizeof letters - 1)];
    return s;
}

}  // namespace

bool createFileBeside(const std::string& name, std::string& tempName, int& fd)
{
    for (int i = 0; i < NAME_TRIES; ++i) {
        std::string candidate = name + "." + uniqueSuffix();
        int opened = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (opened >= 0) {
            tempName = candidate;
            fd = opened;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

void removeLeftTemporaries(const std::string& name)
{
    std::string folder = folderOf(name), base = lastComponent(name);
    if (base.empty()) return;
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        const char* entry = e->d_name;
        if (strlen(entry) != base.size() + 7 || base.compare(0, base.size(), entry, base.size()) != 0 ||
            entry[base.size()] != '.')
            continue;
        bool suffix = true;
        for (size_t i = base.size() + 1; i < base.size() + 7; ++i) suffix = suffix && isalnum((unsigned char)entry[i]);
        std::string path = joinPath(folder, entry);
        struct stat st;
        if (suffix && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    }
    closedir(d);
}

bool canReplaceFile(const std::string& name)
{
    return access(folderOf(name).c_str(), W_OK | X_OK) == 0 || access(name.c_str(), W_OK) == 0;
}
