// SPDX-License-Identifier: GPL-3.0-or-later
// Surveyed point files (CSV, TXT, XYZ): one point per line, the delimiter and a header line
// found from the text, and lines of breaklines or a boundary in the same text form.
// Pure over bytes, so the fuzzer reaches it without the geodesy libraries.
#pragma once

#include "model/model_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class PointColumn { East, North, Level, Code, Skip };

// Parses a `--columns` list such as "n,e,z" or "id,e,n,z,code" (names e/east/x, n/north/y,
// z/level/h, code, and id or - for a column that is not read); false with `error`.
bool parseColumnList(const std::string& text, std::vector<PointColumn>& columns, std::string& error);

struct SurveyPoints {
    std::vector<PointRecord> points;  // in file order
    std::vector<std::string> codes;   // one per point, empty when the file has no code column
    std::vector<int> lines;           // 1-based line of each point, for messages
};

// Reads the points of a text file's bytes. `columns` empty: from the header line when it names
// them, else east, north, level and an optional code. Refuses (with `name`, the line and why) a
// line whose number cannot be read or is not finite, and a file with fewer than three distinct
// points in plan.
bool parsePointText(const std::string& name, const uint8_t* data, size_t size, const std::vector<PointColumn>& columns,
                    SurveyPoints& out, std::string& error);

// A line of breaklines or a boundary: its vertices (level NaN where the file gives none) and where
// it came from, for messages.
struct FeatureLine {
    std::vector<PointRecord> vertices;
    std::string where;  // "FILE: line N" or "FILE: layer L feature F"
};

// Breaklines as text: line id, east, north, level per line; consecutive lines of one id make one
// breakline. A boundary as text: east, north and an optional level per line, one polygon.
bool parseBreaklineText(const std::string& name, const uint8_t* data, size_t size, std::vector<FeatureLine>& out,
                        std::string& error);
bool parseBoundaryText(const std::string& name, const uint8_t* data, size_t size, FeatureLine& out,
                       std::string& error);

// Whether a file name's extension is one of the point text forms (csv, txt, xyz, pts).
bool isPointTextName(const std::string& path);
// The lower-case extension of a file name without the dot ("" when none).
std::string lowerExtension(const std::string& path);
// Reads a whole file into `bytes`; false with `error` naming the file and the system's reason.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
