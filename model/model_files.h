// SPDX-License-Identifier: GPL-3.0-or-later
// Triangle model files: the extension test, companion names, the fixed-column field rules and the
// readers of the two text formats. Pure over bytes, so the painter and the fuzzers can reuse them;
// the viewer's store (model_store.h) decides where the records go.
#pragma once

#include "model/model_types.h"

#include <cstddef>
#include <cstdint>
#include <string>

// ---- Names

enum class ModelFormat { Unknown, Binary, Cm, Dtm };

// By the file name without folder: the last '.' fourth from the end after at least one character,
// then "ut", "cm" (any run character) or "dtm", lower case exactly.
ModelFormat modelFormatOf(const std::string& fileName);
// The `.ut?` test of a triangle file name (the same rule, "ut" only).
bool isTriangleFileName(const std::string& fileName);
// The part after the last '/'.
std::string fileNameOnly(const std::string& path);
// job.ut1 -> job.up1 (second character of the extension becomes 'p'); same folder.
std::string pointsFileName(const std::string& trianglePath);
// job.ut1 -> job.hf1, ground.dtm -> ground.hfm: the name without folder, first two characters of
// the extension replaced by "hf". A name without a 3-character extension comes back unchanged.
std::string flightFileName(const std::string& modelPath);

// ---- Text lines and fields

// A cursor over the lines of a mapped text file. A line ends at LF; a CR before the LF is not
// part of it; a last line without LF cannot be read.
struct LineCursor {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    int lineNumber = 0;  // 1-based number of the line last read
};

struct TextLine {
    const uint8_t* text;
    int length;
};

// Reads the next line; false (cursor unchanged) when no LF is left.
bool nextLine(LineCursor& cursor, TextLine& line);

// Field of `width` columns starting at 1-based `column`, clipped to the line.
// Integer: blanks, one optional '-', digits up to the first non-digit; no digits reads 0.
int32_t readIntField(const TextLine& line, int column, int width);
// Decimal: blanks, one optional '-', digits with at most one '.'; the digit string is accumulated
// as a 32-bit two's-complement integer (a string past 2147483647 wraps), then scaled.
double readDecimalField(const TextLine& line, int column, int width);
// The same rules over a bare byte range, for other fixed-column readers.
int32_t parseIntField(const uint8_t* p, int width);
double parseDecimalField(const uint8_t* p, int width);

// ---- Text model readers

struct Extents {
    double minimum[3] = {0, 0, 0};
    double maximum[3] = {0, 0, 0};
};

struct TextModelSizes {
    int32_t nPoints = 0;
    int32_t nTriangles = 0;
    double offsetEast = 0, offsetNorth = 0;  // CM header; 0 for DTM
};

// Where a reader puts the records. `prepare` runs once the counts are known (CM: after the header
// checks; DTM: after pass 1) and returns room for nPoints points and nTriangles triangles; it shows
// its own message and returns false when it cannot.
struct TextModelSink {
    void* context = nullptr;
    bool (*prepare)(void* context, const TextModelSizes& sizes, PointRecord*& points,
                    TriangleRecord*& triangles) = nullptr;
};

// Reads a CM model (`*.cm?`) from its bytes in one pass. Points go in as written (relative to the
// header's offsets), triangles as active records with every edge flag 4 and no neighbours.
// On failure: shows the message (path first) and returns false; what the sink got is unusable.
bool readCmModel(const char* path, const uint8_t* data, size_t size, const TextModelSink& sink,
                 Extents& extents);
// Reads a DTM model (`*.dtm`) in two passes over the same bytes: pass 1 checks and counts, pass 2
// fills. A pass 2 inconsistency (the bytes changed between the passes) shows its message and
// ends the process with status 1.
bool readDtmModel(const char* path, const uint8_t* data, size_t size, const TextModelSink& sink,
                  Extents& extents);

// The triangle a text reader stores for corners a, b, c (1-based point numbers).
TriangleRecord textTriangle(int32_t a, int32_t b, int32_t c);

// ---- Binary checks

// The first triangle (0-based) with a vertex outside 0..nPoints-1, or -1 when all are in range.
int32_t firstBadVertexTriangle(const TriangleRecord* triangles, int32_t nTriangles, int32_t nPoints);
