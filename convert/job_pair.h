// SPDX-License-Identifier: GPL-3.0-or-later
// The job pair on disk: writing a converted model (points file, triangle file and the system
// beside them) so that a failure leaves no partial model, and reading a pair back for export.
#pragma once

#include "convert/terrain_model.h"

#include <string>
#include <vector>

// job.ut1 -> job.prj: the system of the model, as WKT text.
std::string systemFileName(const std::string& trianglePath);

// job.ut1 -> job.ub1: the breakline segments the painter draws.
std::string breaklineFileName(const std::string& trianglePath);
// One segment of that file: point records of the points file, and a field kept 0.
struct BreaklineSegment {
    int32_t from, to, extra;
};
static_assert(sizeof(BreaklineSegment) == 12);

// Files written side by side and put in place together: each goes to a new file beside its
// target, and only when all are complete do they take their names (the triangle file last, as
// it names the model). On failure nothing of the new files is left.
struct FileSetWriter {
    struct Entry {
        std::string target, temp;
        int fd = -1;
    };
    std::vector<Entry> entries;
    std::string error;  // the file and the system's reason, once a step failed
};
// Opens a new file beside `target`; its descriptor, or -1 with `w.error` set.
int beginFile(FileSetWriter& w, const std::string& target);
// Writes all of `size` bytes to a file of the set; false with `w.error` set.
bool writeBytes(FileSetWriter& w, int fd, const void* data, size_t size);
// Closes every file and renames each into place in order; false with `w.error` (and every
// file of the set that was not yet renamed removed).
bool commitFiles(FileSetWriter& w);
// Removes every temporary of the set (after a failure, or a cancelled conversion).
void abandonFiles(FileSetWriter& w);

// Writes the pair for `trianglePath` (a `.ut?` name) and, when the model has one, its system.
bool writeJobPair(const TerrainModel& m, const std::string& trianglePath, std::string& error);
// Reads a pair back: points from record 3 on, triangles with `vertex` made 0-based; a triangle
// naming a reserved or missing point is refused with its record number.
bool readJobPair(const std::string& trianglePath, TerrainModel& m, std::string& error);
