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
#include "platform/core/file_map.h"

namespace {

// Writes a file's whole content, either through a temporary beside the target that is renamed over
// it or straight into the named file. replaceFile picks the way: stageFile creates, fills and
// closes the temporary and commitStagedFile gives it the target's name, while writeInPlace does
// the other. A StagedFile carries the state between the two steps; a non-empty temp means a
// temporary waits to be committed or discarded. Failures come back as a stage and an errno, and
// the stage decides whether replaceFile may still try in place.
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
    // sizeof counts the closing zero byte, so the divisor is 62 and that byte is never picked.
    for (char& c : s) c = letters[random() % (sizeof letters - 1)];
    return s;
}

WriteResult failed(WriteStage stage, int error)
{
    errno = error;
    return {stage, error};
}

// Writes all bytes, past interruptions; false with errno on a short write.
bool writeAll(int fd, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            // write sets no errno when it returns 0, so one is supplied for the caller to report.
            errno = EIO;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

// Fills an open file and closes it; the failed stage otherwise (the descriptor is closed). A
// copy from `copyFrom` leaves the file position at the start, so a failed one is written over.
WriteResult fillAndClose(int fd, const void* data, size_t size, bool sync, int copyFrom = -1)
{
    WriteStage stage = WriteStage::Done;
    int error = 0;
    const bool copied = copyFrom >= 0 && size > 0 && copyFileBytes(copyFrom, fd, size);
    // errno is saved at once because close can change it; a later close error does not replace an
    // earlier stage.
    if (!copied && !writeAll(fd, data, size)) stage = WriteStage::Write, error = errno;
    else if (sync && ::fsync(fd) != 0) stage = WriteStage::Sync, error = errno;
    if (::close(fd) != 0 && stage == WriteStage::Done) stage = WriteStage::Close, error = errno;
    return stage == WriteStage::Done ? WriteResult{} : failed(stage, error);
}

// Opens `path` for writing from its start; `created` tells whether this open made the file.
int openForWriting(const std::string& path, bool& created)
{
    // O_EXCL lets this open succeed only when it makes the file, which is how created is known. A
    // link fails here with EEXIST even when it points nowhere; the second open follows it and
    // created stays false, so a cut-off write removes nothing.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created = fd >= 0;
    if (fd >= 0 || errno != EEXIST) return fd;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

// Only a regular file this write made is ours to remove: an existing file, a link or a
// device node that the path names stays.
void removeCutOffFile(int fd, const std::string& path, bool created)
{
    struct stat opened, named;
    if (!created || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return;
    // The name may by now belong to another file, so device and inode must match the open
    // descriptor; lstat looks at a link itself, not at its target.
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        return;
    ::unlink(path.c_str());
}

WriteResult writeInPlace(const std::string& path, const void* data, size_t size, bool sync)
{
    bool created = false;
    int fd = openForWriting(path, created);
    if (fd < 0) return failed(WriteStage::Create, errno);
    WriteStage stage = WriteStage::Done;
    int error = 0;
    if (!writeAll(fd, data, size)) {
        stage = WriteStage::Write, error = errno;
        // Runs before close because it compares the path with the still open descriptor. A failed
        // sync removes nothing.
        removeCutOffFile(fd, path, created);
    } else if (sync && ::fsync(fd) != 0) {
        stage = WriteStage::Sync, error = errno;
    }
    if (::close(fd) != 0 && stage == WriteStage::Done) stage = WriteStage::Close, error = errno;
    return stage == WriteStage::Done ? WriteResult{} : failed(stage, error);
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
    // With an empty base the pattern would be a dot and six letters, which ".bashrc" fits.
    if (base.empty()) return;
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        const char* entry = e->d_name;
        // The 7 is the dot plus six suffix characters: for "a.xml" an entry must have 12, as
        // "a.xml.Ab3dE9" has. Testing the length first keeps the compare and the indexing below
        // within the entry.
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

WriteResult stageFile(const std::string& path, const void* data, size_t size, ReplaceRules rules, StagedFile& staged)
{
    // A temporary still staged from an earlier use goes first, or its name would be overwritten
    // and the file left behind.
    discardStagedFile(staged);
    staged.target = path;
    int fd = -1;
    if (!createFileBeside(path, staged.temp, fd)) return failed(WriteStage::Create, errno);
    struct stat st;
    // The mode is set before any byte is written; without an existing target the file keeps the
    // mode it was created with. A failure counts as Create, so BesideElseInPlace goes on to write
    // in place.
    if (rules.keepMode && ::stat(path.c_str(), &st) == 0 && ::fchmod(fd, st.st_mode & 07777) != 0) {
        int error = errno;
        ::close(fd);
        discardStagedFile(staged);
        return failed(WriteStage::Create, error);
    }
    WriteResult r = fillAndClose(fd, data, size, rules.sync, rules.copyFrom);
    if (!r) {
        discardStagedFile(staged);
        errno = r.error;
    }
    return r;
}

WriteResult commitStagedFile(StagedFile& staged)
{
    if (staged.temp.empty()) return failed(WriteStage::Create, ENOENT);
    if (::rename(staged.temp.c_str(), staged.target.c_str()) != 0) {
        int error = errno;
        discardStagedFile(staged);
        return failed(WriteStage::Rename, error);
    }
    // The temporary's name is gone after the rename; clearing it makes a later discard do nothing
    // and a second commit fail with ENOENT.
    staged.temp.clear();
    return {};
}

void discardStagedFile(StagedFile& staged)
{
    if (staged.temp.empty()) return;
    int error = errno;
    ::unlink(staged.temp.c_str());
    staged.temp.clear();
    errno = error;
}

WriteResult replaceFile(const std::string& path, const void* data, size_t size, ReplaceRules rules)
{
    if (rules.way == ReplaceWay::InPlace) return writeInPlace(path, data, size, rules.sync);
    StagedFile staged;
    WriteResult r = stageFile(path, data, size, rules, staged);
    if (r) r = commitStagedFile(staged);
    // only a file that could not be made or named beside the target is written in place
    bool fallBack = r.stage == WriteStage::Create || r.stage == WriteStage::Rename;
    // A failed write, sync or close of the temporary ends here with the target's old content
    // untouched; writing in place would truncate it first and could then fail the same way, on a
    // full disk for instance.
    if (r || rules.way != ReplaceWay::BesideElseInPlace || !fallBack) return r;
    return writeInPlace(path, data, size, rules.sync);
}
