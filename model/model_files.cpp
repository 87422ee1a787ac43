// SPDX-License-Identifier: GPL-3.0-or-later
// Index: names; fields; CM reader; DTM reader (pass 1, pass 2); binary checks.
#include "model/model_files.h"

#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "model/viewer_strings.h"
#include "platform/core/strings.h"

#include <climits>
#include <iterator>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- Names

ModelFormat modelFormatOf(const std::string& name)
{
    size_t n = name.size();
    if (!hasModelNameShape(name)) return ModelFormat::Unknown;
    if (name.compare(n - 3, 2, "ut") == 0) return ModelFormat::Binary;
    if (name.compare(n - 3, 2, "cm") == 0) return ModelFormat::Cm;
    if (name.compare(n - 3, 3, "dtm") == 0) return ModelFormat::Dtm;
    return ModelFormat::Unknown;
}

bool isTriangleFileName(const std::string& name)
{
    return modelFormatOf(name) == ModelFormat::Binary;
}

std::string fileNameOnly(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {
// Index of the last '.' of the name part of `path`, or npos.
size_t extensionDot(const std::string& path)
{
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
    return dot;
}
}

std::string pointsFileName(const std::string& trianglePath)
{
    std::string p = trianglePath;
    size_t dot = extensionDot(p);
    if (dot != std::string::npos && dot + 2 < p.size()) p[dot + 2] = 'p';
    return p;
}

std::string flightFileName(const std::string& modelPath)
{
    std::string name = fileNameOnly(modelPath);
    size_t dot = extensionDot(name);
    if (dot != std::string::npos && dot + 2 < name.size()) {
        name[dot + 1] = 'h';
        name[dot + 2] = 'f';
    }
    return name;
}

// ---- Text lines and fields

bool nextLine(LineCursor& c, TextLine& line)
{
    if (c.pos >= c.size) return false;
    const uint8_t* start = c.data + c.pos;
    const void* lf = memchr(start, '\n', c.size - c.pos);
    if (!lf) return false;
    size_t len = size_t(static_cast<const uint8_t*>(lf) - start);
    c.pos += len + 1;
    if (len > 0 && start[len - 1] == '\r') --len;
    line.text = start;
    line.length = len > size_t(INT_MAX) ? INT_MAX : int(len);
    ++c.lineNumber;
    return true;
}

namespace {
constexpr double POWERS_OF_TEN[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                    1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
constexpr int MAX_FIELD_WIDTH = int(std::size(POWERS_OF_TEN)) - 1;

inline bool isDigit(uint8_t c) { return uint8_t(c - '0') < 10; }

// Columns of the field that the line really holds.
inline int fieldWidth(const TextLine& line, int column, int width)
{
    int avail = line.length - (column - 1);
    return avail < width ? (avail < 0 ? 0 : avail) : width;
}
}

int32_t parseIntField(const uint8_t* p, int width)
{
    int i = 0;
    while (i < width && p[i] == ' ') ++i;
    bool negative = i < width && p[i] == '-';
    if (negative) ++i;
    uint32_t acc = 0;  // unsigned: a long digit string wraps instead of overflowing
    while (i < width && isDigit(p[i])) acc = acc * 10u + uint32_t(p[i++] - '0');
    if (negative) acc = 0u - acc;
    return int32_t(acc);
}

double parseDecimalField(const uint8_t* p, int width)
{
    if (width > MAX_FIELD_WIDTH) width = MAX_FIELD_WIDTH;
    int i = 0;
    while (i < width && p[i] == ' ') ++i;
    bool negative = i < width && p[i] == '-';
    if (negative) ++i;
    uint32_t acc = 0;
    int decimals = 0;
    bool point = false;
    for (; i < width; ++i) {
        uint8_t c = p[i];
        if (isDigit(c)) {
            acc = acc * 10u + uint32_t(c - '0');
            decimals += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (negative) acc = 0u - acc;
    return double(int32_t(acc)) / POWERS_OF_TEN[decimals];
}

int32_t readIntField(const TextLine& line, int column, int width)
{
    return parseIntField(line.text + (column - 1), fieldWidth(line, column, width));
}

double readDecimalField(const TextLine& line, int column, int width)
{
    return parseDecimalField(line.text + (column - 1), fieldWidth(line, column, width));
}

TriangleRecord textTriangle(int32_t a, int32_t b, int32_t c)
{
    TriangleRecord t{};
    t.neighbour[0] = t.neighbour[1] = t.neighbour[2] = -1;
    t.vertex[0] = a - 1;
    t.vertex[1] = b - 1;
    t.vertex[2] = c - 1;
    t.edgeFlags[0] = t.edgeFlags[1] = t.edgeFlags[2] = EDGE_DRAWN;
    t.flags = 1;
    return t;
}

namespace {
// ---- Shared pieces of the text readers

constexpr int CM_HEADER_CHARS = 42;
constexpr int CM_POINT_CHARS = 33;
constexpr int TRIANGLE_CHARS = 15;
constexpr int DTM_POINT_CHARS = 50;
constexpr int DTM_ID_CHARS = 4;
constexpr int DTM_ID_MODULUS = 10000;  // four columns: the 10000th point is written 0

struct ExtentTracker {
    Extents& e;
    bool first = true;
    void add(const PointRecord& p)
    {
        const double v[3] = {p.x, p.y, p.z};
        if (first) {
            for (int k = 0; k < 3; ++k) e.minimum[k] = e.maximum[k] = v[k];
            first = false;
            return;
        }
        for (int k = 0; k < 3; ++k) {
            if (v[k] < e.minimum[k]) e.minimum[k] = v[k];
            else if (v[k] > e.maximum[k]) e.maximum[k] = v[k];
        }
    }
};

inline bool cornerInRange(int32_t c, int32_t n) { return c >= 1 && c <= n; }

inline bool startsWith(const TextLine& line, const char* text, int n)
{
    return line.length >= n && memcmp(line.text, text, size_t(n)) == 0;
}

// " 1", " 2", " 3": a blank in column 1 and the digit in column 2.
inline bool isSectionStart(const TextLine& line, char digit)
{
    return line.length >= 2 && line.text[0] == ' ' && line.text[1] == digit;
}

inline PointRecord readCmPoint(const TextLine& l)
{
    return {parseDecimalField(l.text, 11), parseDecimalField(l.text + 11, 11),
            parseDecimalField(l.text + 22, 11)};
}

inline PointRecord readDtmPoint(const TextLine& l)
{
    return {parseDecimalField(l.text + 14, 12), parseDecimalField(l.text + 26, 12),
            parseDecimalField(l.text + 38, 12)};
}

// Shows a second-pass message and ends the process: the file changed under us.
[[noreturn]] void fatalSecondPass(const char* format, ...) __attribute__((format(printf, 1, 2)));
void fatalSecondPass(const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    showError("%s\nFATAL (2nd pass)", text);
    std::exit(1);
}
}

// ---- CM reader

bool readCmModel(const char* path, const uint8_t* data, size_t size, const TextModelSink& sink,
                 Extents& extents)
{
    installViewerFallbackStrings();
    if (size == 0 || !data) {
        showError("%s: %s", path, moduleString(2005).c_str());
        return false;
    }
    LineCursor cur{data, size, 0, 0};
    TextLine line;
    if (!nextLine(cur, line)) {
        showError("%s: Cannot read first line", path);
        return false;
    }
    if (line.length < CM_HEADER_CHARS) {
        showError("%s: %s (%d)", path, moduleString(2024).c_str(), line.length);
        return false;
    }
    TextModelSizes sizes;
    sizes.nPoints = parseIntField(line.text, 6);
    sizes.nTriangles = parseIntField(line.text + 6, 6);
    sizes.offsetEast = parseIntField(line.text + 12, 15);
    sizes.offsetNorth = parseIntField(line.text + 27, 15);
    if (sizes.nPoints < 3) {
        showError("%s: %s", path, moduleString(2015).c_str());
        return false;
    }
    if (sizes.nTriangles < 1) {
        showError("%s: %s", path, moduleString(2016).c_str());
        return false;
    }
    PointRecord* points = nullptr;
    TriangleRecord* triangles = nullptr;
    if (!sink.prepare || !sink.prepare(sink.context, sizes, points, triangles)) return false;

    ExtentTracker ext{extents};
    const int32_t n = sizes.nPoints;
    for (int32_t i = 0; i < n; ++i) {
        if (!nextLine(cur, line)) {
            showError("%s: line %d:\nCannot read line (point #%d)", path, cur.lineNumber + 1, i + 1);
            return false;
        }
        if (line.length < CM_POINT_CHARS) {
            showError("%s: line %d:\n%s: %d chars (point #%d)", path, cur.lineNumber,
                      moduleString(2023).c_str(), line.length, i + 1);
            return false;
        }
        points[i] = readCmPoint(line);
        ext.add(points[i]);
    }
    for (int32_t i = 0; i < sizes.nTriangles; ++i) {
        if (!nextLine(cur, line)) {
            showError("%s: line %d:\nCannot read line (triangle #%d)", path, cur.lineNumber + 1, i + 1);
            return false;
        }
        if (line.length < TRIANGLE_CHARS) {
            showError("%s: line %d:\n%s: %d chars (triangle #%d)", path, cur.lineNumber,
                      moduleString(2023).c_str(), line.length, i + 1);
            return false;
        }
        int32_t a = parseIntField(line.text, 5), b = parseIntField(line.text + 5, 5),
                c = parseIntField(line.text + 10, 5);
        if (!cornerInRange(a, n) || !cornerInRange(b, n) || !cornerInRange(c, n)) {
            showError("%s: line %d:\n%s : <%d, %d, %d>: 1..%d (triangle #%d)", path, cur.lineNumber,
                      moduleString(2019).c_str(), a, b, c, n, i + 1);
            return false;
        }
        triangles[i] = textTriangle(a, b, c);
    }
    return true;
}

// ---- DTM reader

namespace {
struct DtmLayout {
    int32_t nPoints = 0;
    int32_t nTriangles = 0;
    size_t firstPointPos = 0;
    int firstPointLine = 0;  // line number of the first point line
};

// Pass 1: structure, checks and counts.
bool dtmPass1(const char* path, const uint8_t* data, size_t size, DtmLayout& out)
{
    LineCursor cur{data, size, 0, 0};
    TextLine line;
    if (!nextLine(cur, line)) {
        showError("%s: Cannot read first line", path);
        return false;
    }
    if (!nextLine(cur, line)) {
        showError("%s: line %d: Cannot read section start line", path, cur.lineNumber + 1);
        return false;
    }
    bool section1 = isSectionStart(line, '1');
    if (!section1 && !isSectionStart(line, '2')) {
        showError("%s: line %d: Bad section start line", path, cur.lineNumber);
        return false;
    }
    if (section1) {
        for (;;) {
            if (!nextLine(cur, line)) {
                showError("%s: line %d: Cannot read section 1 line", path, cur.lineNumber + 1);
                return false;
            }
            if (line.length < 1) {
                showError("%s: line %d: Bad section 1 line", path, cur.lineNumber);
                return false;
            }
            if (line.text[0] != ' ') break;
        }
        if (!nextLine(cur, line)) {
            showError("%s: line %d: Cannot read section 2 start line", path, cur.lineNumber + 1);
            return false;
        }
        if (!isSectionStart(line, '2')) {
            showError("%s: line %d: Bad section 2 start line", path, cur.lineNumber);
            return false;
        }
    }

    out.firstPointPos = cur.pos;
    out.firstPointLine = cur.lineNumber + 1;
    int32_t n = 0;
    for (;;) {
        if (!nextLine(cur, line)) {
            showError("%s: line %d:\nCannot read line (point #%d)", path, cur.lineNumber + 1, n + 1);
            return false;
        }
        if (line.length < DTM_ID_CHARS) {
            showError("%s: line %d:\n%s: %d chars (point #%d)", path, cur.lineNumber,
                      moduleString(2023).c_str(), line.length, n + 1);
            return false;
        }
        if (startsWith(line, "-100", 4)) break;
        if (line.length < DTM_POINT_CHARS) {
            showError("%s: line %d:\n%s: %d chars (point #%d)", path, cur.lineNumber,
                      moduleString(2023).c_str(), line.length, n + 1);
            return false;
        }
        int32_t id = parseIntField(line.text, DTM_ID_CHARS);
        if (id != (n + 1) % DTM_ID_MODULUS) {
            showError("%s: line %d:\nBad point ID: %d (point #%d)", path, cur.lineNumber, id, n + 1);
            return false;
        }
        if (n == INT32_MAX) {
            showError("%s: line %d:\n%s (point #%d)", path, cur.lineNumber, moduleString(2013).c_str(), n);
            return false;
        }
        ++n;
    }

    if (!nextLine(cur, line)) {
        showError("%s: line %d: Cannot read start of section 3", path, cur.lineNumber + 1);
        return false;
    }
    if (!isSectionStart(line, '3')) {
        showError("%s: line %d: Bad start of section 3", path, cur.lineNumber);
        return false;
    }
    int32_t t = 0;
    for (;;) {
        if (!nextLine(cur, line)) {
            showError("%s: line %d:\nCannot read line (triangle #%d)", path, cur.lineNumber + 1, t + 1);
            return false;
        }
        if (line.length < TRIANGLE_CHARS) {
            showError("%s: line %d:\n%s: %d chars (triangle #%d)", path, cur.lineNumber,
                      moduleString(2023).c_str(), line.length, t + 1);
            return false;
        }
        int32_t a = parseIntField(line.text, 5), b = parseIntField(line.text + 5, 5),
                c = parseIntField(line.text + 10, 5);
        if (a == 0 && b == 0 && c == 0) break;
        if (!cornerInRange(a, n) || !cornerInRange(b, n) || !cornerInRange(c, n)) {
            showError("%s: line %d:\n%s: <%d, %d, %d>: 1..%d (triangle #%d)", path, cur.lineNumber,
                      moduleString(2019).c_str(), a, b, c, n, t + 1);
            return false;
        }
        if (t == INT32_MAX) {
            showError("%s: line %d:\n%s (triangle #%d)", path, cur.lineNumber, moduleString(2013).c_str(), t);
            return false;
        }
        ++t;
    }
    out.nPoints = n;
    out.nTriangles = t;
    return true;
}

// Pass 2: the same bytes again, now into the sink's arrays. Any failure means the file changed.
void dtmPass2(const char* path, const uint8_t* data, size_t size, const DtmLayout& layout,
              PointRecord* points, TriangleRecord* triangles, Extents& extents)
{
    LineCursor cur{data, size, layout.firstPointPos, layout.firstPointLine - 1};
    TextLine line;
    ExtentTracker ext{extents};
    const int32_t n = layout.nPoints;
    for (int32_t i = 0; i < n; ++i) {
        if (!nextLine(cur, line))
            fatalSecondPass("%s: line %d:\nCannot read line (point #%d)", path, cur.lineNumber + 1, i + 1);
        if (line.length < DTM_POINT_CHARS)
            fatalSecondPass("%s: line %d:\nLine too short: %d chars (point #%d)", path, cur.lineNumber,
                            line.length, i + 1);
        int32_t id = parseIntField(line.text, DTM_ID_CHARS);
        if (id != (i + 1) % DTM_ID_MODULUS)
            fatalSecondPass("%s: line %d:\nBad point ID: %d (point #%d)", path, cur.lineNumber, id, i + 1);
        points[i] = readDtmPoint(line);
        ext.add(points[i]);
    }
    if (!nextLine(cur, line))
        fatalSecondPass("%s: line %d: Cannot read section 2 terminator line", path, cur.lineNumber + 1);
    if (!startsWith(line, "-100", 4))
        fatalSecondPass("%s: line %d: Bad section 2 terminator", path, cur.lineNumber);
    if (!nextLine(cur, line))
        fatalSecondPass("%s: line %d: Cannot read start of section 3", path, cur.lineNumber + 1);
    if (!isSectionStart(line, '3'))
        fatalSecondPass("%s: line %d: Bad start of section 3", path, cur.lineNumber);
    for (int32_t i = 0; i < layout.nTriangles; ++i) {
        if (!nextLine(cur, line))
            fatalSecondPass("%s: line %d:\nCannot read line (triangle #%d)", path, cur.lineNumber + 1, i + 1);
        if (line.length < TRIANGLE_CHARS)
            fatalSecondPass("%s: line %d:\n%s: %d chars (triangle #%d)", path, cur.lineNumber,
                            moduleString(2023).c_str(), line.length, i + 1);
        int32_t a = parseIntField(line.text, 5), b = parseIntField(line.text + 5, 5),
                c = parseIntField(line.text + 10, 5);
        if (!cornerInRange(a, n) || !cornerInRange(b, n) || !cornerInRange(c, n))
            fatalSecondPass("%s: line %d:\n%s: <%d, %d, %d>: 1..%d (triangle #%d)", path, cur.lineNumber,
                            moduleString(2019).c_str(), a, b, c, n, i + 1);
        triangles[i] = textTriangle(a, b, c);
    }
}
}

bool readDtmModel(const char* path, const uint8_t* data, size_t size, const TextModelSink& sink,
                  Extents& extents)
{
    installViewerFallbackStrings();
    if (size == 0 || !data) {
        showError("%s: empty file", path);
        return false;
    }
    DtmLayout layout;
    if (!dtmPass1(path, data, size, layout)) return false;
    if (layout.nPoints < 3) {
        showError("%s: %s", path, moduleString(2015).c_str());
        return false;
    }
    if (layout.nTriangles < 1) {
        showError("%s: %s", path, moduleString(2016).c_str());
        return false;
    }
    TextModelSizes sizes;
    sizes.nPoints = layout.nPoints;
    sizes.nTriangles = layout.nTriangles;
    PointRecord* points = nullptr;
    TriangleRecord* triangles = nullptr;
    if (!sink.prepare || !sink.prepare(sink.context, sizes, points, triangles)) return false;
    dtmPass2(path, data, size, layout, points, triangles, extents);
    return true;
}

// ---- Binary checks

int32_t firstBadVertexTriangle(const TriangleRecord* triangles, int32_t nTriangles, int32_t nPoints)
{
    const uint32_t limit = nPoints > 0 ? uint32_t(nPoints) : 0u;
    for (int32_t i = 0; i < nTriangles; ++i) {
        const TriangleRecord& t = triangles[i];
        // unsigned compare: a negative index is out of range too
        if (uint32_t(t.vertex[0]) >= limit || uint32_t(t.vertex[1]) >= limit || uint32_t(t.vertex[2]) >= limit)
            return i;
    }
    return -1;
}
