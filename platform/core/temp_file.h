// SPDX-License-Identifier: GPL-3.0-or-later
// Files written by replacing them whole: the new content goes to a temporary file of its own
// beside the target, which then takes the target's name, so a failed or interrupted write
// never leaves a half-written file and two writers of one name never share a temporary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Creates a new file beside `name` under a name no other file has ("NAME.XXXXXX", made with
// O_EXCL, mode 0666 less the umask as any new file) and opens it for writing: its descriptor
// and name; false (errno set, both left alone) when none can be made in that folder.
bool createFileBeside(const std::string& name, std::string& tempName, int& fd);
// Removes the temporaries createFileBeside made for `name` ("NAME.XXXXXX", regular files) that a
// writer killed in mid-write left behind. Only for a file no other running writer may be
// writing, such as the files of a model whose lock is held.
void removeLeftTemporaries(const std::string& name);
// Whether `name` could be written by replacing it: its folder takes new files, or the file
// itself is writable in place. Creates nothing.
bool canReplaceFile(const std::string& name);

// The step of a whole-file write that failed.
enum class WriteStage { Done, Create, Write, Sync, Close, Rename };

// What a whole-file write did: `stage` Done when the file is written, else the failed step and
// its errno (also left in errno, so showFileError words it).
struct WriteResult {
    WriteStage stage = WriteStage::Done;
    int error = 0;
    explicit operator bool() const { return stage == WriteStage::Done; }
};

// How the writers differ. Beside: a temporary beside the file renamed over it. BesideElseInPlace:
// the same, but where no temporary can be made beside the file or it cannot take the name, the
// file is written over in place (a folder that takes no new files still has writable files).
// InPlace: the named file itself is opened and written, so a link or a device it names is
// written through; a cut-off regular file that this write made is removed again.
enum class ReplaceWay { Beside, BesideElseInPlace, InPlace };

struct ReplaceRules {
    ReplaceWay way = ReplaceWay::Beside;
    bool keepMode = false;  // the new file takes the permission bits of the one it replaces
    bool sync = false;      // on the disk before it takes the name
    // A file whose first `size` bytes are the data (-1: none): staged files copy it in the
    // kernel, and write the data from memory where that fails.
    int copyFrom = -1;
};

// A file the user names and keeps: its mode stays, and a folder that takes no new files still
// lets it be written in place.
inline constexpr ReplaceRules kKeptUserFile{ReplaceWay::BesideElseInPlace, true, false};

// Writes `size` bytes at `data` as the whole content of `path` by `rules`.
WriteResult replaceFile(const std::string& path, const void* data, size_t size, ReplaceRules rules = {});
inline WriteResult replaceFile(const std::string& path, const std::string& bytes, ReplaceRules rules = {})
{
    return replaceFile(path, bytes.data(), bytes.size(), rules);
}
inline WriteResult replaceFile(const std::string& path, const std::vector<uint8_t>& bytes, ReplaceRules rules = {})
{
    return replaceFile(path, bytes.data(), bytes.size(), rules);
}

// Files replaced together: each is written in full beside its target first (stageFile, the
// Beside way), and only when all are complete do they take their names (commitStagedFile).
struct StagedFile {
    std::string target, temp;  // temp empty: nothing staged
};
WriteResult stageFile(const std::string& path, const void* data, size_t size, ReplaceRules rules, StagedFile& staged);
WriteResult commitStagedFile(StagedFile& staged);
// Removes a staged temporary that will not be committed; safe when none is staged.
void discardStagedFile(StagedFile& staged);
