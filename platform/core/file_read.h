// SPDX-License-Identifier: GPL-3.0-or-later
// Files read by position without waiting, and what a name refers to: for readers that must not
// block on a FIFO in a model's place and writers that must know whether a name is their own file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct OpenedFile {
    int fd = -1;  // -1: not open
    uint64_t size = 0;
};

// Opens a regular file for reading without waiting (a FIFO or device is refused); false with
// errno set otherwise, nothing left open. A name that names nothing opens the one file of its
// folder that differs from it only in letter case, as every reader does.
bool openRegularFile(const std::string& path, OpenedFile& file);
// Reads exactly `bytes` at `offset`; false on an error or a file that ends first.
bool readFileAt(const OpenedFile& file, void* to, size_t bytes, uint64_t offset);
// Closes the file; safe when none is open.
void closeOpenedFile(OpenedFile& file);

// A regular file of at least one byte is at `path`.
bool holdsRegularData(const std::string& path);
// `a` and `b` name the same file or folder, whatever the spelling; false when either is missing.
bool sameFile(const std::string& a, const std::string& b);
// `path` names the file open on `fd` (the same file, whatever the spelling); false for fd < 0.
bool namesOpenFile(const std::string& path, int fd);

// What stat says of a file: enough to tell that a failed file has not changed since.
struct FileStamp {
    bool exists = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file `path` names (or, when it names nothing, of the file that reader opens);
// `exists` false when there is none.
FileStamp stampOf(const std::string& path);
