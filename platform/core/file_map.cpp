// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/file_map.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool mapFile(const char* path, FileMap& map, bool writable)
{
    map = FileMap{};
    // non-blocking so a FIFO named like a model is refused instead of waiting for a writer
    int fd = open(path, (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int e = errno;
        close(fd);
        errno = e;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        // the system's text then says what is wrong with a directory named as a model
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    map.fd = fd;
    map.writable = writable;
    map.size = size_t(st.st_size);
    if (map.size == 0) return true;
    void* p = mmap(nullptr, map.size, writable ? PROT_READ | PROT_WRITE : PROT_READ,
                   writable ? MAP_SHARED : MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
        int e = errno;
        close(fd);
        map = FileMap{};
        errno = e;
        return false;
    }
    map.data = static_cast<uint8_t*>(p);
    return true;
}
}

bool mapFileRead(const char* path, FileMap& map) { return mapFile(path, map, false); }
bool mapFileReadWrite(const char* path, FileMap& map) { return mapFile(path, map, true); }

bool flushFileMap(FileMap& map)
{
    if (!map.writable || !map.data) return true;
    return msync(map.data, map.size, MS_SYNC) == 0;
}

void unmapFile(FileMap& map)
{
    if (map.data) {
        // The result is dropped, so a caller that must know whether the data was written calls
        // flushFileMap first.
        flushFileMap(map);
        munmap(map.data, map.size);
    }
    if (map.fd >= 0) close(map.fd);
    map = FileMap{};
}

namespace {
// The rest of a copy through user space, from the offsets the kernel's copy reached.
bool copyByReading(int from, int to, off_t inOff, off_t outOff, size_t left)
{
    char buf[1 << 16];
    while (left > 0) {
        const ssize_t n = pread(from, buf, std::min(left, sizeof buf), inOff);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;  // the source ended early
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = pwrite(to, buf + done, size_t(n - done), outOff);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (w == 0) errno = EIO;
                return false;
            }
            done += w;
            outOff += w;
        }
        inOff += n;
        left -= size_t(n);
    }
    return true;
}
}  // namespace

bool copyFileBytes(int from, int to, size_t size)
{
    off_t inOff = 0, outOff = 0;
    size_t left = size;
    while (left > 0) {
        const ssize_t n = copy_file_range(from, &inOff, to, &outOff, left, 0);
        if (n > 0) {
            left -= size_t(n);
            continue;
        }
        if (n == 0) {
            errno = EIO;  // the source ended early
            return false;
        }
        if (errno == EINTR) continue;
        // file systems, kernels and file kinds the kernel cannot copy between: copy by hand
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == ETXTBSY ||
            errno == EPERM)
            return copyByReading(from, to, inOff, outOff, left);
        return false;
    }
    return true;
}
