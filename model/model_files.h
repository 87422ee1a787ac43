// SPDX-License-Identifier: GPL-3.0-or-later
// Triangle model files: the extension test, companion names, the fixed-column field rules, the
// readers of the two text formats and the binary checks. Pure over bytes and silent: a reader
// returns what went wrong and its caller words the message, so both programs and the fuzzers
// use the same readers; the viewer's store (model_store.h) decides where the records go.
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

// What went wrong reading a model file, with the values its message needs; the caller words
// the message. `line` and `item` are the numbers the message names (1-based).
enum class ModelFault : uint8_t {
    None,
    UnknownFormat,          // `file` is the name without folder
    NotTriangleFile,
    CannotOpen,             // errorNumber
    OutOfMemory,
    EmptyFile,
    FirstLineUnreadable,
    FirstLineShort,         // length
    NotEnoughPoints,
    NotEnoughTriangles,
    PointLineUnreadable,    // line, item
    PointLineShort,         // line, length, item
    TriangleLineUnreadable, // line, item
    TriangleLineShort,      // line, length, item
    CornerOutOfRange,       // line (text models), corner, limit, item
    BadPointId,             // line, corner[0] the id, item
    TooManyPoints,          // line, item
    TooManyTriangles,       // line, item
    SectionStartUnreadable, // line
    BadSectionStart,
    Section1Unreadable,
    BadSection1Line,
    Section2StartUnreadable,
    BadSection2Start,
    Section2EndUnreadable,
    BadSection2End,
    Section3StartUnreadable,
    BadSection3Start,
};

struct ModelError {
    ModelFault fault = ModelFault::None;
    ModelFormat format = ModelFormat::Unknown;
    bool secondPass = false;  // the DTM's second pass: the file changed while it was read
    std::string file;
    int line = 0;
    int item = 0;
    int length = 0;
    int32_t corner[3] = {0, 0, 0};
    int32_t limit = 0;  // the highest point number a corner may have
    int errorNumber = 0;
    bool failed() const { return fault != ModelFault::None; }
};

// What the first look at a text model found: the counts, and where the records begin.
struct TextModelScan {
    TextModelSizes sizes;
    size_t recordsPos = 0;  // byte of the first point line
    int recordsLine = 0;    // lines read before it
};

// A CM model (`*.cm?`): the header, then the records in one pass. Points go in as written
// (relative to the header's offsets), triangles as active records with every edge flag 4 and
// no neighbours; what the arrays got is unusable after an error.
ModelError scanCmModel(const char* path, const uint8_t* data, size_t size, TextModelScan& scan);
ModelError fillCmModel(const char* path, const uint8_t* data, size_t size, const TextModelScan& scan,
                       PointRecord* points, TriangleRecord* triangles, Extents& extents);
// A DTM model (`*.dtm`) in two passes over the same bytes: the scan checks and counts, the fill
// reads again; an error of the fill has `secondPass` set (the bytes changed between the passes).
ModelError scanDtmModel(const char* path, const uint8_t* data, size_t size, TextModelScan& scan);
ModelError fillDtmModel(const char* path, const uint8_t* data, size_t size, const TextModelScan& scan,
                        PointRecord* points, TriangleRecord* triangles, Extents& extents);

// The triangle a text reader stores for corners a, b, c (1-based point numbers).
TriangleRecord textTriangle(int32_t a, int32_t b, int32_t c);

// ---- Binary checks

// Room kept below INT32_MAX so that the model plus 4 plus furniture still counts in an int32.
constexpr int64_t kMaxModelRecords = INT32_MAX / 2;
// Records of a points file of `size` bytes: NotEnoughPoints below 4 (three are reserved),
// OutOfMemory past kMaxModelRecords; `count` is set either way.
ModelFault countPointRecords(size_t size, int32_t& count);
// Records of a triangle file: NotEnoughTriangles for none, OutOfMemory as above.
ModelFault countTriangleRecords(size_t size, int32_t& count);
// The first triangle (0-based) with a vertex outside 0..nPoints-1, or -1 when all are in range.
int32_t firstBadVertexTriangle(const TriangleRecord* triangles, int32_t nTriangles, int32_t nPoints);
