// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/image_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "platform/core/messages.h"

namespace {

void put16le(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32le(std::vector<uint8_t>& b, uint32_t v)
{
    put16le(b, v & 0xFFFF);
    put16le(b, v >> 16);
}
void put32be(std::vector<uint8_t>& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

constexpr uint32_t kBmpHeaderBytes = 54;  // 14-byte file header + 40-byte info header
constexpr uint32_t kColours = 256;
constexpr uint32_t kSunMagic = 0x59A66A95;
constexpr uint32_t kSunStandard = 1, kSunEqualRgbMap = 1;

// Opens `path` for writing from its start; `created` tells whether this open made the file.
int openForWriting(const std::string& path, bool& created)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created = fd >= 0;
    if (fd >= 0 || errno != EEXIST) return fd;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

// A cut-off image is worse than none, but only a regular file this write made is ours to
// remove: an existing file, a link or a device node that the path names stays.
void removeCutOffFile(int fd, const std::string& path, bool created)
{
    struct stat opened, named;
    if (!created || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return;
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        return;
    ::unlink(path.c_str());
}

// Writes all of `bytes`; readable and writable by all, less the umask, as the suite's files are.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    bool created = false;
    int fd = openForWriting(path, created);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = errno;
            removeCutOffFile(fd, path, created);
            ::close(fd);
            errno = err;
            return false;
        }
        done += size_t(n);
    }
    return ::close(fd) == 0;
}

}  // namespace

int exportWidth(int surfaceWidth) { return surfaceWidth > 0 ? surfaceWidth / 8 * 8 : 0; }

std::vector<uint8_t> bmpFileBytes(const std::vector<uint8_t>& indices, int width, int height,
                                  const Colour palette[256])
{
    uint32_t w = uint32_t(width), h = uint32_t(height), image = w * h;
    std::vector<uint8_t> b;
    b.reserve(kBmpHeaderBytes + 4 * kColours + image);
    b.push_back('B');
    b.push_back('M');
    put32le(b, kBmpHeaderBytes + 4 * kColours + image);  // file size
    put16le(b, 0);
    put16le(b, 0);
    put32le(b, kBmpHeaderBytes + 4 * kColours);  // pixel data offset
    put32le(b, 40);                              // info header size
    put32le(b, w);
    put32le(b, h);  // positive: bottom row first
    put16le(b, 1);  // planes
    put16le(b, 8);  // bits per pixel
    put32le(b, 0);  // no compression
    put32le(b, image);
    put32le(b, 0);  // pixels per metre, x and y
    put32le(b, 0);
    put32le(b, kColours);  // used
    put32le(b, kColours);  // important
    for (uint32_t i = 0; i < kColours; ++i) {
        b.push_back(uint8_t(colourB(palette[i])));
        b.push_back(uint8_t(colourG(palette[i])));
        b.push_back(uint8_t(colourR(palette[i])));
        b.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = indices.data() + size_t(y) * w;
        b.insert(b.end(), row, row + w);
    }
    return b;
}

std::vector<uint8_t> sunRasterFileBytes(const std::vector<uint8_t>& indices, int width, int height,
                                        const Colour palette[256])
{
    uint32_t w = uint32_t(width), h = uint32_t(height);
    std::vector<uint8_t> b;
    b.reserve(32 + 3 * kColours + size_t(w) * h);
    put32be(b, kSunMagic);
    put32be(b, w);
    put32be(b, h);
    put32be(b, 8);  // depth
    put32be(b, w * h);
    put32be(b, kSunStandard);
    put32be(b, kSunEqualRgbMap);
    put32be(b, 3 * kColours);
    for (uint32_t i = 0; i < kColours; ++i) b.push_back(uint8_t(colourR(palette[i])));
    for (uint32_t i = 0; i < kColours; ++i) b.push_back(uint8_t(colourG(palette[i])));
    for (uint32_t i = 0; i < kColours; ++i) b.push_back(uint8_t(colourB(palette[i])));
    b.insert(b.end(), indices.begin(), indices.begin() + ptrdiff_t(size_t(w) * h));
    return b;
}

bool exportImage(const Surface& picture, const Colour palette[256], const std::string& path, bool sunRaster,
                 bool bmpFormat)
{
    if (!sunRaster && !bmpFormat) return false;
    int w = exportWidth(picture.width), h = picture.height;
    if (w <= 0 || h <= 0 || picture.pixels.size() < size_t(picture.width) * size_t(h)) {
        showError("%s: the picture is too small to export (%d x %d pixels)", path.c_str(), picture.width, h);
        return false;
    }
    std::vector<uint8_t> all, indices;
    readIndexed(picture, palette, all);
    indices.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(all.begin() + ptrdiff_t(size_t(y) * picture.width), w, indices.begin() + ptrdiff_t(size_t(y) * w));
    std::vector<uint8_t> bytes = sunRaster ? sunRasterFileBytes(indices, w, h, palette)
                                           : bmpFileBytes(indices, w, h, palette);
    if (!writeWholeFile(path, bytes)) {
        showFileError(path.c_str());
        return false;
    }
    showInfo("File  %s  saved", path.c_str());
    return true;
}
