// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file memory mappings: read-only private for readers, read-write shared for the
// painter's triangle file (writes reach the file; flush before it is copied or closed).
#pragma once

#include <cstddef>
#include <cstdint>

struct FileMap {
    uint8_t* data = nullptr;  // nullptr for an empty file or a failed map
    size_t size = 0;
    int fd = -1;
    bool writable = false;
};

// On failure returns false with errno set (callers report it with the system's error text);
// a file of size 0 succeeds with data == nullptr and size 0.
bool mapFileRead(const char* path, FileMap& map);
bool mapFileReadWrite(const char* path, FileMap& map);
// msync of a writable map; true when there is nothing to flush.
bool flushFileMap(FileMap& map);
// Flushes a writable map, unmaps and closes. Safe on an empty FileMap.
void unmapFile(FileMap& map);

// Copies the first `size` bytes of file `from` to offset 0 of file `to`: inside the kernel where
// the two files allow it, else through a read and write loop. False with errno set when it fails
// (a source shorter than `size` included).
bool copyFileBytes(int from, int to, size_t size);
