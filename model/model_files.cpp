// SPDX-License-Identifier: GPL-3.0-or-later
// Index: names; fields; CM reader; DTM reader (scan, fill); binary counts and checks.
#include "model/model_files.h"

#include "platform/core/env.h"

#include <climits>
#include <cstring>
#include <iterator>

// ---- Names

ModelFormat modelFormatOf(const std::string& name)
{
    size_t n = name.size();
    // This test has to come first: on a name under three characters, n - 3 would wrap to a huge
    // offset and compare would throw.
    if (!hasModelNameShape(name)) return ModelFormat::Unknown;
    // Two characters are compared, so the last one is free: "job.ut1" and "job.ut7" are both
    // Binary, while "job.UT1" matches nothing and ends as Unknown. Only "dtm" is compared to its
    // full length.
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
    // A dot before the last slash belongs to a folder: "a.b/job" has no extension, and without
    // this test the callers would rewrite letters of the folder name.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
    return dot;
}
}

std::string pointsFileName(const std::string& trianglePath)
{
    std::string p = trianglePath;
    size_t dot = extensionDot(p);
    // For "job.ut1" the dot is at 3, so index 5, the 't', becomes 'p' and the run character after
    // it stays. The size test keeps the write inside the string; a path without such a character
    // is returned as it came.
    if (dot != std::string::npos && dot + 2 < p.size()) p[dot + 2] = 'p';
    return p;
}

std::string flightFileName(const std::string& modelPath)
{
    std::string name = fileNameOnly(modelPath);
    // The folder is already gone here, so the result is a bare name and the caller chooses the
    // folder it belongs to.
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
    // The line handed out points into the caller's bytes: nothing is copied, there is no
    // terminating zero, and the text is valid only as long as those bytes are.
    if (c.pos >= c.size) return false;
    const uint8_t* start = c.data + c.pos;
    const void* lf = memchr(start, '\n', c.size - c.pos);
    // Neither pos nor lineNumber has moved yet, which is why the readers report an unreadable line
    // as lineNumber + 1.
    if (!lf) return false;
    size_t len = size_t(static_cast<const uint8_t*>(lf) - start);
    // The cursor steps over the full length and the LF before the CR is trimmed; trimming first
    // would leave the cursor one byte short, on the LF, and yield a false empty line next.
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
// The width limit also bounds the table index. There are 17 powers, so 16 columns are read at
// most, and as the point takes one of them, no more than 15 decimals can be counted.
constexpr int MAX_FIELD_WIDTH = int(std::size(POWERS_OF_TEN)) - 1;

// The cast makes characters below '0' wrap upward: a blank is 32 - 48 = -16, which becomes 240 and
// fails the single compare.
inline bool isDigit(uint8_t c) { return uint8_t(c - '0') < 10; }

// Columns of the field that the line really holds.
inline int fieldWidth(const TextLine& line, int column, int width)
{
    // With a line of 10 columns, column 8 and width 5, avail is 10 - 7 = 3, so three columns are
    // read. A field that starts past the end gets width 0 and the parsers then read it as 0
    // without touching a byte.
    int avail = line.length - (column - 1);
    return avail < width ? (avail < 0 ? 0 : avail) : width;
}
}

int32_t parseIntField(const uint8_t* p, int width)
{
    int i = 0;
    while (i < width && p[i] == ' ') ++i;
    // Each look at p[i] is preceded by i < width, so a field that is all blanks or ends after the
    // '-' gives 0. Blanks after the sign or between digits end the number: "- 5" reads 0 and "1 2"
    // reads 1.
    bool negative = i < width && p[i] == '-';
    if (negative) ++i;
    uint32_t acc = 0;  // unsigned: a long digit string wraps instead of overflowing
    while (i < width && isDigit(p[i])) acc = acc * 10u + uint32_t(p[i++] - '0');
    // Negating while still unsigned is defined for every value, including the bit pattern of
    // INT32_MIN, where negating a signed int would overflow.
    if (negative) acc = 0u - acc;
    return int32_t(acc);
}

double parseDecimalField(const uint8_t* p, int width)
{
    // Columns past the limit are ignored, not refused; without the cap a long run of decimals
    // would index beyond POWERS_OF_TEN.
    if (width > MAX_FIELD_WIDTH) width = MAX_FIELD_WIDTH;
    int i = 0;
    while (i < width && p[i] == ' ') ++i;
    bool negative = i < width && p[i] == '-';
    if (negative) ++i;
    uint32_t acc = 0;
    int decimals = 0;
    bool point = false;
    // The point is dropped and the digits run together: "-12.345" gives acc 12345 with decimals 3,
    // and the return line makes -12345 / 1000 = -12.345. A second '.' ends the number as any other
    // character does.
    for (; i < width; ++i) {
        uint8_t c = p[i];
        if (isDigit(c)) {
            acc = acc * 10u + uint32_t(c - '0');
            // Adds 1 only once the point has been seen, so digits in front of it don't count as
            // decimals.
            decimals += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (negative) acc = 0u - acc;
    // Decimals use up the 32-bit range as well: with four of them, the largest value held without
    // wrapping is 214748.3647.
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
    // Text models carry no adjacency, and -1 can't be mistaken for a triangle index, as the 0 left
    // by the initialiser could.
    t.neighbour[0] = t.neighbour[1] = t.neighbour[2] = -1;
    // Files number points from 1 and records index from 0, so corners 1, 2, 3 are stored as 0, 1,
    // 2. The readers run checkCorners first; a corner of 0 would become -1 here.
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
// Three coordinates of 11 columns each. readCmPoint relies on this minimum having been checked.
constexpr int CM_POINT_CHARS = 33;
// Three point numbers of 5 columns each.
constexpr int TRIANGLE_CHARS = 15;
// The id and the columns up to 14, then three coordinates of 12 columns: 14 + 36 = 50.
constexpr int DTM_POINT_CHARS = 50;
constexpr int DTM_ID_CHARS = 4;
constexpr int DTM_ID_MODULUS = 10000;  // four columns: the 10000th point is written 0

// Writes through to the caller's Extents as points arrive, so the bounds are up to date after each
// add and stay untouched if no point comes.
struct ExtentTracker {
    Extents& e;
    bool first = true;
    void add(const PointRecord& p)
    {
        const double v[3] = {p.x, p.y, p.z};
        // The first point sets both bounds. Starting from the zeros in Extents would wrongly pull
        // the box to the origin for a model whose coordinates are all, say, above 5000.
        if (first) {
            for (int k = 0; k < 3; ++k) e.minimum[k] = e.maximum[k] = v[k];
            first = false;
            return;
        }
        for (int k = 0; k < 3; ++k) {
            // The else is enough because minimum <= maximum holds from the first point on, so one
            // value can't pass both bounds.
            if (v[k] < e.minimum[k]) e.minimum[k] = v[k];
            else if (v[k] > e.maximum[k]) e.maximum[k] = v[k];
        }
    }
};

// Point number 0 is out of range, so the DTM scan must recognise its all-zero end line before it
// asks this.
inline bool cornerInRange(int32_t c, int32_t n) { return c >= 1 && c <= n; }

inline bool startsWith(const TextLine& line, const char* text, int n)
{
    // The length test guards the memcmp, as the line may end right where the mapped bytes do. n
    // must not exceed the length of text.
    return line.length >= n && memcmp(line.text, text, size_t(n)) == 0;
}

// " 1", " 2", " 3": a blank in column 1 and the digit in column 2.
inline bool isSectionStart(const TextLine& line, char digit)
{
    return line.length >= 2 && line.text[0] == ' ' && line.text[1] == digit;
}

inline PointRecord readCmPoint(const TextLine& l)
{
    // Reads fixed offsets with no clipping to the line; the caller must have refused lines under
    // CM_POINT_CHARS.
    return {parseDecimalField(l.text, 11), parseDecimalField(l.text + 11, 11),
            parseDecimalField(l.text + 22, 11)};
}

inline PointRecord readDtmPoint(const TextLine& l)
{
    // The x, y and z fields start at 1-based columns 15, 27 and 39. Columns 5 to 14 are not read,
    // and the id in columns 1 to 4 is checked by the caller. The line must hold DTM_POINT_CHARS.
    return {parseDecimalField(l.text + 14, 12), parseDecimalField(l.text + 26, 12),
            parseDecimalField(l.text + 38, 12)};
}

// An error record at the cursor's line. The error makers are kept out of the readers' loops.
[[gnu::noinline, gnu::cold]] ModelError fault(ModelFault f, ModelFormat format, const char* path, int line = 0,
                                               int item = 0)
{
    ModelError e;
    e.fault = f;
    e.format = format;
    e.file = path;
    e.line = line;
    e.item = item;
    return e;
}

[[gnu::noinline, gnu::cold]] ModelError shortLine(ModelFault f, ModelFormat format, const char* path, int line,
                                                   int length, int item)
{
    ModelError e = fault(f, format, path, line, item);
    e.length = length;
    return e;
}

[[gnu::noinline, gnu::cold]] ModelError cornersOutOfRange(ModelFormat format, const char* path, int line,
                                                           int32_t a, int32_t b, int32_t c, int32_t limit, int item)
{
    // The corners are recorded as the file wrote them, 1-based, and limit is the highest valid
    // point number in the same counting.
    ModelError e = fault(ModelFault::CornerOutOfRange, format, path, line, item);
    e.corner[0] = a;
    e.corner[1] = b;
    e.corner[2] = c;
    e.limit = limit;
    return e;
}

// The corners of triangle line `item` (1-based); false with `e` set when the line is missing or
// short. The error record is made only on a fault: these run once per line.
[[gnu::always_inline]] inline bool readTriangleLine(LineCursor& cur, ModelFormat format, const char* path,
                                                    int item, int32_t corner[3], ModelError& e)
{
    TextLine line;
    if (!nextLine(cur, line)) {
        // The failed read didn't advance the cursor, so the missing line is the one after the last
        // read. The short-line case below has consumed its line and uses lineNumber as it is.
        e = fault(ModelFault::TriangleLineUnreadable, format, path, cur.lineNumber + 1, item);
        return false;
    }
    // With 15 columns certain, the three fields can be parsed without clipping. Anything after
    // column 15 is ignored.
    if (line.length < TRIANGLE_CHARS) {
        e = shortLine(ModelFault::TriangleLineShort, format, path, cur.lineNumber, line.length, item);
        return false;
    }
    corner[0] = parseIntField(line.text, 5);
    corner[1] = parseIntField(line.text + 5, 5);
    corner[2] = parseIntField(line.text + 10, 5);
    return true;
}

// Corners that are point numbers 1..n; false with `e` set otherwise.
[[gnu::always_inline]] inline bool checkCorners(ModelFormat format, const char* path, int line, const int32_t c[3],
                                                int32_t n, int item, ModelError& e)
{
    // This is what allows textTriangle to subtract 1 and the result to be used as an index below
    // n.
    if (cornerInRange(c[0], n) && cornerInRange(c[1], n) && cornerInRange(c[2], n)) return true;
    e = cornersOutOfRange(format, path, line, c[0], c[1], c[2], n, item);
    return false;
}
}

// ---- CM reader

namespace {
constexpr ModelFormat CM = ModelFormat::Cm;
constexpr ModelFormat DTM = ModelFormat::Dtm;
}

ModelError scanCmModel(const char* path, const uint8_t* data, size_t size, TextModelScan& scan)
{
    if (size == 0 || !data) return fault(ModelFault::EmptyFile, CM, path);
    LineCursor cur{data, size, 0, 0};
    TextLine line;
    if (!nextLine(cur, line)) return fault(ModelFault::FirstLineUnreadable, CM, path);
    if (line.length < CM_HEADER_CHARS) return shortLine(ModelFault::FirstLineShort, CM, path, 0, line.length, 0);
    TextModelSizes& sizes = scan.sizes;
    // The header columns are 1-6 points, 7-12 triangles, 13-27 east offset and 28-42 north offset.
    // The offsets are read as whole numbers and only then held as doubles. The scan already has
    // these values when one of the count tests below fails, so a caller must look at the error
    // first.
    sizes.nPoints = parseIntField(line.text, 6);
    sizes.nTriangles = parseIntField(line.text + 6, 6);
    sizes.offsetEast = parseIntField(line.text + 12, 15);
    sizes.offsetNorth = parseIntField(line.text + 27, 15);
    // Also catches a blank, non-numeric or negative count, since a field without digits reads 0.
    // After both tests the counts are positive and can size arrays.
    if (sizes.nPoints < 3) return fault(ModelFault::NotEnoughPoints, CM, path);
    if (sizes.nTriangles < 1) return fault(ModelFault::NotEnoughTriangles, CM, path);
    // Marks the byte after the header line. The fill restarts here, and with the line count beside
    // it, its error messages still number lines from the top of the file.
    scan.recordsPos = cur.pos;
    scan.recordsLine = cur.lineNumber;
    return {};
}

ModelError fillCmModel(const char* path, const uint8_t* data, size_t size, const TextModelScan& scan,
                       PointRecord* points, TriangleRecord* triangles, Extents& extents)
{
    // The arrays must have room for scan.sizes.nPoints and scan.sizes.nTriangles records; the
    // loops write exactly that many on success and check no capacity.
    LineCursor cur{data, size, scan.recordsPos, scan.recordsLine};
    TextLine line;
    ExtentTracker ext{extents};
    const int32_t n = scan.sizes.nPoints;
    for (int32_t i = 0; i < n; ++i) {
        // i counts from 0 while items in messages count from 1, hence i + 1.
        if (!nextLine(cur, line)) return fault(ModelFault::PointLineUnreadable, CM, path, cur.lineNumber + 1, i + 1);
        if (line.length < CM_POINT_CHARS)
            return shortLine(ModelFault::PointLineShort, CM, path, cur.lineNumber, line.length, i + 1);
        points[i] = readCmPoint(line);
        ext.add(points[i]);
    }
    ModelError e;
    for (int32_t i = 0; i < scan.sizes.nTriangles; ++i) {
        int32_t c[3];
        // The || matters: when the line can't be read, c is not filled in, and checkCorners must
        // not look at it.
        if (!readTriangleLine(cur, CM, path, i + 1, c, e) || !checkCorners(CM, path, cur.lineNumber, c, n, i + 1, e))
            return e;
        triangles[i] = textTriangle(c[0], c[1], c[2]);
    }
    // Reading ends with the last counted triangle, so whatever follows it in the file is not
    // examined.
    return {};
}

// ---- DTM reader

ModelError scanDtmModel(const char* path, const uint8_t* data, size_t size, TextModelScan& scan)
{
    if (size == 0 || !data) return fault(ModelFault::EmptyFile, DTM, path);
    LineCursor cur{data, size, 0, 0};
    TextLine line;
    // The first line only has to exist; its content is not examined.
    if (!nextLine(cur, line)) return fault(ModelFault::FirstLineUnreadable, DTM, path);
    if (!nextLine(cur, line)) return fault(ModelFault::SectionStartUnreadable, DTM, path, cur.lineNumber + 1);
    // Section 1 is optional: the second line opens either section 1, which is skipped, or section
    // 2, the points.
    bool section1 = isSectionStart(line, '1');
    if (!section1 && !isSectionStart(line, '2')) return fault(ModelFault::BadSectionStart, DTM, path, cur.lineNumber);
    if (section1) {
        for (;;) {
            if (!nextLine(cur, line)) return fault(ModelFault::Section1Unreadable, DTM, path, cur.lineNumber + 1);
            // An empty line has no column 1 to test, so it is refused before text[0] is read.
            if (line.length < 1) return fault(ModelFault::BadSection1Line, DTM, path, cur.lineNumber);
            // Lines of section 1 begin with a blank. The first that doesn't closes the section,
            // and the line after it must open section 2.
            if (line.text[0] != ' ') break;
        }
        if (!nextLine(cur, line)) return fault(ModelFault::Section2StartUnreadable, DTM, path, cur.lineNumber + 1);
        if (!isSectionStart(line, '2')) return fault(ModelFault::BadSection2Start, DTM, path, cur.lineNumber);
    }

    // The fill starts at the first point line, past any section 1, so it doesn't repeat the checks
    // above.
    scan.recordsPos = cur.pos;
    scan.recordsLine = cur.lineNumber;
    int32_t n = 0;
    for (;;) {
        if (!nextLine(cur, line)) return fault(ModelFault::PointLineUnreadable, DTM, path, cur.lineNumber + 1, n + 1);
        if (line.length < DTM_ID_CHARS)
            return shortLine(ModelFault::PointLineShort, DTM, path, cur.lineNumber, line.length, n + 1);
        // Must come before the 50-column test, because the end mark may be a line of just four
        // characters, and before the id test, which would refuse -100.
        if (startsWith(line, "-100", 4)) break;
        if (line.length < DTM_POINT_CHARS)
            return shortLine(ModelFault::PointLineShort, DTM, path, cur.lineNumber, line.length, n + 1);
        int32_t id = parseIntField(line.text, DTM_ID_CHARS);
        // Ids must run without gaps: with n = 9998 the line must say 9999, with n = 9999 it must
        // say 10000 % 10000 = 0, and the next one says 1 again.
        if (id != (n + 1) % DTM_ID_MODULUS) {
            ModelError e = fault(ModelFault::BadPointId, DTM, path, cur.lineNumber, n + 1);
            e.corner[0] = id;
            return e;
        }
        if (n == INT32_MAX) return fault(ModelFault::TooManyPoints, DTM, path, cur.lineNumber, n);
        ++n;
    }

    if (!nextLine(cur, line)) return fault(ModelFault::Section3StartUnreadable, DTM, path, cur.lineNumber + 1);
    if (!isSectionStart(line, '3')) return fault(ModelFault::BadSection3Start, DTM, path, cur.lineNumber);
    int32_t t = 0;
    ModelError e;
    for (;;) {
        int32_t c[3];
        if (!readTriangleLine(cur, DTM, path, t + 1, c, e)) return e;
        // Three zeros end the triangles. This has to precede checkCorners, which refuses 0; a line
        // with only one or two zeros is still a corner error.
        if (c[0] == 0 && c[1] == 0 && c[2] == 0) break;
        // All points are counted by now, so n is the final limit for the corners.
        if (!checkCorners(DTM, path, cur.lineNumber, c, n, t + 1, e)) return e;
        if (t == INT32_MAX) return fault(ModelFault::TooManyTriangles, DTM, path, cur.lineNumber, t);
        ++t;
    }
    // The counts can be judged only after the whole file is read, so a malformed line is reported
    // in preference to a model that is too small.
    if (n < 3) return fault(ModelFault::NotEnoughPoints, DTM, path);
    if (t < 1) return fault(ModelFault::NotEnoughTriangles, DTM, path);
    // Resetting the sizes also clears any offsets left in a reused scan, as a DTM has none. They
    // are written only on success.
    scan.sizes = TextModelSizes{};
    scan.sizes.nPoints = n;
    scan.sizes.nTriangles = t;
    return {};
}

ModelError fillDtmModel(const char* path, const uint8_t* data, size_t size, const TextModelScan& scan,
                        PointRecord* points, TriangleRecord* triangles, Extents& extents)
{
    // The body is a lambda so that its many early returns all pass through one place, where
    // secondPass is set. A new check added inside it is marked as well.
    ModelError e = [&]() -> ModelError {
        LineCursor cur{data, size, scan.recordsPos, scan.recordsLine};
        TextLine line;
        ExtentTracker ext{extents};
        const int32_t n = scan.sizes.nPoints;
        for (int32_t i = 0; i < n; ++i) {
            if (!nextLine(cur, line))
                return fault(ModelFault::PointLineUnreadable, DTM, path, cur.lineNumber + 1, i + 1);
            if (line.length < DTM_POINT_CHARS)
                return shortLine(ModelFault::PointLineShort, DTM, path, cur.lineNumber, line.length, i + 1);
            int32_t id = parseIntField(line.text, DTM_ID_CHARS);
            // The id rule of the scan is applied again because the points are stored by position.
            // The end mark is not looked for here: if it now comes too early, it fails as a short
            // line or a bad id.
            if (id != (i + 1) % DTM_ID_MODULUS) {
                ModelError bad = fault(ModelFault::BadPointId, DTM, path, cur.lineNumber, i + 1);
                bad.corner[0] = id;
                return bad;
            }
            points[i] = readDtmPoint(line);
            ext.add(points[i]);
        }
        // The end mark must stand exactly after the counted points; more points than the scan saw
        // are caught here.
        if (!nextLine(cur, line)) return fault(ModelFault::Section2EndUnreadable, DTM, path, cur.lineNumber + 1);
        if (!startsWith(line, "-100", 4)) return fault(ModelFault::BadSection2End, DTM, path, cur.lineNumber);
        if (!nextLine(cur, line)) return fault(ModelFault::Section3StartUnreadable, DTM, path, cur.lineNumber + 1);
        if (!isSectionStart(line, '3')) return fault(ModelFault::BadSection3Start, DTM, path, cur.lineNumber);
        ModelError bad;
        // Driven by the scan's count, so the arrays can't be overrun even if more triangles have
        // appeared. The closing line of zeros is not read again.
        for (int32_t i = 0; i < scan.sizes.nTriangles; ++i) {
            int32_t c[3];
            if (!readTriangleLine(cur, DTM, path, i + 1, c, bad) ||
                !checkCorners(DTM, path, cur.lineNumber, c, n, i + 1, bad))
                return bad;
            triangles[i] = textTriangle(c[0], c[1], c[2]);
        }
        return {};
    }();
    // Stays false on success, so the flag means something only together with a fault.
    e.secondPass = e.failed();
    return e;
}

// ---- Binary counts

ModelFault countPointRecords(size_t size, int32_t& count)
{
    // The division drops an incomplete record at the end of the file; it is neither counted nor
    // reported.
    size_t records = size / sizeof(PointRecord);
    // The clamp happens in size_t before narrowing, so a huge file can't turn into a negative or
    // small count.
    count = records > size_t(kMaxModelRecords) ? int32_t(kMaxModelRecords) : int32_t(records);
    if (records > size_t(kMaxModelRecords)) return ModelFault::OutOfMemory;
    return count < 4 ? ModelFault::NotEnoughPoints : ModelFault::None;
}

ModelFault countTriangleRecords(size_t size, int32_t& count)
{
    size_t records = size / sizeof(TriangleRecord);
    count = records > size_t(kMaxModelRecords) ? int32_t(kMaxModelRecords) : int32_t(records);
    if (records > size_t(kMaxModelRecords)) return ModelFault::OutOfMemory;
    return count < 1 ? ModelFault::NotEnoughTriangles : ModelFault::None;
}

// ---- Binary checks

int32_t firstBadVertexTriangle(const TriangleRecord* triangles, int32_t nTriangles, int32_t nPoints)
{
    // With no points the limit is 0 and the first triangle is already reported. The cast maps an
    // index of -1 to 4294967295, which is above any limit; with no triangles the result is -1.
    const uint32_t limit = nPoints > 0 ? uint32_t(nPoints) : 0u;
    for (int32_t i = 0; i < nTriangles; ++i) {
        const TriangleRecord& t = triangles[i];
        // unsigned compare: a negative index is out of range too
        if (uint32_t(t.vertex[0]) >= limit || uint32_t(t.vertex[1]) >= limit || uint32_t(t.vertex[2]) >= limit)
            return i;
    }
    return -1;
}
