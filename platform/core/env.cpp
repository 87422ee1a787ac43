// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/env.h"

#include "platform/core/file_map.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {
bool sameIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
    // Both names must end together, or a mere prefix would match.
    return i == a.size() && !b[i];
}
}  // namespace

// Only the last component is matched without regard to case; the folder must exist as spelled.
// Whenever there is no single answer the path comes back unchanged, which openForReading takes to
// mean that there is nothing else to try.
std::string existingLetterCase(const std::string& path)
{
    if (path.empty() || access(path.c_str(), F_OK) == 0) return path;
    size_t sep = path.rfind('/');
    // For a file directly under the root the part before the separator is empty, so "/" is named
    // outright.
    std::string folder = sep == std::string::npos ? "." : sep == 0 ? "/" : path.substr(0, sep);
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    DIR* d = opendir(folder.c_str());
    if (!d) return path;
    std::string found;
    int matches = 0;
    while (dirent* e = readdir(d))
        if (sameIgnoringCase(name, e->d_name)) found = e->d_name, ++matches;
    closedir(d);
    // two names that differ only in case are not ours to choose between
    if (matches != 1) return path;
    return sep == std::string::npos ? found : path.substr(0, sep + 1) + found;
}

FILE* openForReading(const std::string& path, const char* mode)
{
    FILE* f = fopen(path.c_str(), mode);
    // Another spelling is tried only when the name was not found; a file that exists but cannot be
    // opened stays a failure.
    if (f || errno != ENOENT) return f;
    std::string other = existingLetterCase(path);
    if (other == path) return nullptr;
    return fopen(other.c_str(), mode);
}

bool readEnvironment(const char* name, std::string& out)
{
    const char* v = getenv(name);
    // An empty variable counts as unset. A name with '$' is then tried with '_' in its place, so
    // A$B falls back to A_B. On failure out is left untouched.
    if (!v || !v[0]) {
        std::string alias = name;
        for (char& c : alias)
            if (c == '$') c = '_';
        if (alias == name) return false;
        v = getenv(alias.c_str());
    }
    if (!v || !v[0]) return false;
    out = v;
    return true;
}

// directoryPart gives an empty string for a file in the root, so empty leads to "/".
bool changeDirectory(const std::string& path) { return chdir(path.empty() ? "/" : path.c_str()) == 0; }

std::string workingDirectory()
{
    std::string buf(4096, '\0');
    // A path that does not fit in the buffer with its terminator gives an empty string.
    if (!getcwd(buf.data(), buf.size())) return "";
    buf.resize(buf.find('\0'));
    return buf;
}

bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == kPathSeparator; }

size_t lastSeparator(const std::string& path) { return path.rfind(kPathSeparator); }

std::string lastComponent(const std::string& path)
{
    size_t s = lastSeparator(path);
    return s == std::string::npos ? path : path.substr(s + 1);
}

bool hasModelNameShape(const std::string& path)
{
    std::string name = lastComponent(path);
    size_t n = name.size();
    // The last dot must be fourth from the end with something before it: "a.abc" passes, ".abc"
    // does not. The length test comes first and keeps n - 4 from wrapping.
    return n >= 5 && name.rfind('.') == n - 4;
}

// Both "x" and "/x" give an empty string, so the result does not tell them apart.
std::string directoryPart(const std::string& path)
{
    size_t s = lastSeparator(path);
    return s == std::string::npos ? std::string() : path.substr(0, s);
}

// An empty dir yields "/name", which puts the parts of "/x" together again.
std::string joinPath(const std::string& dir, const std::string& name)
{
    if (!dir.empty() && dir.back() == kPathSeparator) return dir + name;
    return dir + kPathSeparator + name;
}

std::string toLocalSeparators(std::string path)
{
    for (char& c : path)
        if (c == '\\') c = kPathSeparator;
    return path;
}

// The capacity includes a terminator, as with fgets: "abcd" with capacity 3 gives "ab". The
// newline is kept but a carriage return before it is dropped, and the line ends at the first zero
// byte.
std::string firstLineOf(const unsigned char* data, size_t size, size_t capacity)
{
    std::string line;
    if (capacity < 2) return line;
    for (size_t i = 0; i < size && line.size() < capacity - 1; ++i) {
        unsigned char c = data[i];
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n') continue;
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    size_t zero = line.find('\0');
    if (zero != std::string::npos) line.resize(zero);
    return line;
}

bool readFirstLine(const std::string& path, size_t capacity, std::string& line)
{
    FileMap map;
    if (!mapFileRead(path.c_str(), map)) return false;
    bool any = map.size > 0;
    // Copied into line before the mapping that holds the bytes is released.
    if (any) line = firstLineOf(map.data, map.size, capacity);
    unmapFile(map);
    // An empty file also returns false, with errno 0 and line unchanged.
    if (!any) errno = 0;
    return any;
}
