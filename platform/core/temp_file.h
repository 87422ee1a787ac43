// SPDX-License-Identifier: GPL-3.0-or-later
// Files written by replacing them whole: the new content goes to a temporary file of its own
// beside the target, which then takes the target's name, so a failed or interrupted write
// never leaves a half-written file and two writers of one name never share a temporary.
#pragma once

#include <string>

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
