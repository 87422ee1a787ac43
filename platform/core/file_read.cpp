// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/file_read.h"

#include "platform/core/env.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Gives readers a regular file by descriptor and answers questions about file identity. An
// OpenedFile is filled by openRegularFile, read by readFileAt at offsets the caller chooses, and
// emptied by closeOpenedFile. The identity checks compare device and inode, so links and different
// spellings of one file match.
bool openRegularFile(const std::string& path, OpenedFile& file)
{
    closeOpenedFile(file);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
        std::string other = existingLetterCase(path);
        if (other != path) fd = ::open(other.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    if (fd < 0) return false;
    struct stat st;
    bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode) || st.st_size < 0) {
        // After a successful fstat errno says nothing about the file's kind, so EINVAL stands for
        // it; the value is kept because close may change errno.
        int error = statted ? EINVAL : errno;
        ::close(fd);
        errno = error;
        return false;
    }
    file.fd = fd;
    file.size = uint64_t(st.st_size);
    return true;
}

bool readFileAt(const OpenedFile& file, void* to, size_t bytes, uint64_t offset)
{
    uint8_t* p = static_cast<uint8_t*>(to);
    while (bytes > 0) {
        ssize_t n = ::pread(file.fd, p, bytes, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended early. Bytes read before that are already in `to`, so its
        // content is only complete when the result is true.
        if (n <= 0) return false;
        p += n;
        bytes -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

void closeOpenedFile(OpenedFile& file)
{
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
    file.size = 0;
}

bool holdsRegularData(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat x, y;
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool namesOpenFile(const std::string& path, int fd)
{
    struct stat a, b;
    return fd >= 0 && ::stat(path.c_str(), &a) == 0 && ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

FileStamp stampOf(const std::string& path)
{
    FileStamp s;
    struct stat st;
    // A missing file gives the default stamp, so two stamps of missing files compare equal.
    if (::stat(existingLetterCase(path).c_str(), &st) != 0) return s;
    s.exists = true;
    s.device = uint64_t(st.st_dev);
    s.inode = uint64_t(st.st_ino);
    s.size = int64_t(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    s.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}
