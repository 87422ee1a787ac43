// SPDX-License-Identifier: GPL-3.0-or-later
// Index of this file: the records, setting up a pass, recording, drawing a band.
#include "painter_engine/plan_bands.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

// ---------------------------------------------------------------------------------------------
// The records: a kind byte, then the fields packed without padding.

enum ShapeKind : uint8_t { SHAPE_FILL16 = 1, SHAPE_FILL32, SHAPE_LINE, SHAPE_PIXEL, SHAPE_ELLIPSE, SHAPE_MARK };

// Fields follow each other without alignment, so they are copied as bytes instead of written
// through a typed pointer.
template <class T>
void putField(uint8_t*& p, T v)
{
    std::memcpy(p, &v, sizeof v);
    p += sizeof v;
}

// Must be called with the same types in the same order as the fields were put; the stream holds
// nothing to check them against.
template <class T>
T takeField(const uint8_t*& p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

// The largest record: a fill of 32-bit corners.
constexpr size_t MAX_RECORD = 2 + 6 * sizeof(int32_t);

// Reserves n bytes at the end of the stream, or returns null when memory runs out. The pointer
// holds only until the next call, as growing may move the bytes.
uint8_t* room(ShapeStream& s, size_t n)
{
    if (s.used + n > s.bytes.size()) {
        // After one failure no further growth is tried: the pass is already incomplete.
        if (s.failed) return nullptr;
        try {
            // Doubling keeps the number of moves low: an empty stream starts at 4096 bytes and
            // next grows to 8192.
            s.bytes.resize(std::max({s.bytes.size() * 2, s.used + n, size_t(1) << 12}));
        } catch (const std::bad_alloc&) {
            s.failed = true;
            return nullptr;
        }
    }
    uint8_t* p = s.bytes.data() + s.used;
    s.used += n;
    return p;
}

bool fitsShort(int v) { return v >= INT16_MIN && v <= INT16_MAX; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Setting up a pass

bool beginBands(PlanBands& b, const Surface& s, int phases, int parts, int bands)
{
    // On false, here or after a failed allocation, the bands are not ready for recording.
    if (phases < 1 || parts < 1 || bands < 1 || s.width <= 0 || s.height <= 0) return false;
    b.phases = phases;
    b.parts = parts;
    // With no more bands than rows, each band has at least one row.
    b.bands = std::min(bands, s.height);
    b.width = s.width;
    b.height = s.height;
    b.copyMode = s.mode == DrawMode::Copy;
    try {
        b.rowBand.resize(size_t(s.height));
        b.bandTop.resize(size_t(b.bands) + 1);
        b.streams.resize(size_t(phases) * size_t(parts) * size_t(b.bands));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The product is taken in 64 bits so that it cannot overflow. Height 10 in 3 bands gives tops
    // 0, 3, 6 and 10; the last entry is the end of the last band.
    for (int k = 0; k <= b.bands; ++k) b.bandTop[size_t(k)] = int(int64_t(s.height) * k / b.bands);
    for (int k = 0; k < b.bands; ++k)
        for (int y = b.bandTop[size_t(k)]; y < b.bandTop[size_t(k) + 1]; ++y) b.rowBand[size_t(y)] = uint16_t(k);
    // Only the fill level is reset; the bytes stay allocated for reuse by this pass.
    for (ShapeStream& st : b.streams) st.used = 0, st.failed = false;
    return true;
}

// To be asked once recording is done: a failed stream has lost at least one record, so its band
// would lack shapes.
bool bandsComplete(const PlanBands& b)
{
    return std::none_of(b.streams.begin(), b.streams.end(), [](const ShapeStream& s) { return s.failed; });
}

// ---------------------------------------------------------------------------------------------
// Recording

ShapeRecorder shapeRecorder(PlanBands& b, int phase, int part)
{
    // Streams are ordered by phase, part, then band: with 2 parts and 4 bands, phase 1 part 1 owns
    // streams 12 to 15. Recorders for different parts write to different streams and only read the
    // shared band tables.
    return {&b, b.streams.data() + (size_t(phase) * size_t(b.parts) + size_t(part)) * size_t(b.bands)};
}

namespace {
// Files the record in every band of rows first .. last that lies on the surface.
void put(ShapeRecorder& r, int64_t first, int64_t last, const uint8_t* record, size_t size)
{
    const PlanBands& b = *r.bands;
    // Rows wholly off the surface are dropped here, so callers need not test them. The 64-bit rows
    // let callers widen a range without overflow.
    if (last < 0 || first >= b.height || first > last) return;
    int from = b.rowBand[size_t(std::max<int64_t>(first, 0))];
    int to = b.rowBand[size_t(std::min<int64_t>(last, b.height - 1))];
    // A shape crossing bands is stored once in each. With tops 0, 3, 6 and 10, rows 2 to 6 go to
    // all three bands.
    for (int k = from; k <= to; ++k)
        if (uint8_t* p = room(r.streams[k], size)) std::memcpy(p, record, size);
}

// One record of `fields`, packed, filed for rows first .. last.
template <class... Fields>
void putRecord(ShapeRecorder& r, int64_t first, int64_t last, Fields... fields)
{
    // Stops the build if a new kind of record outgrows the buffer.
    static_assert((sizeof(Fields) + ...) <= MAX_RECORD);
    uint8_t record[MAX_RECORD], *w = record;
    (putField(w, fields), ...);
    put(r, first, last, record, size_t(w - record));
}
}

void addFill(ShapeRecorder& r, const IPoint (&p)[3], uint8_t brush)
{
    // the raster fills pixel centres strictly between the box's sides: an empty box draws nothing
    int x0 = std::min({p[0].x, p[1].x, p[2].x}), x1 = std::max({p[0].x, p[1].x, p[2].x});
    int y0 = std::min({p[0].y, p[1].y, p[2].y}), y1 = std::max({p[0].y, p[1].y, p[2].y});
    // Covers the sides only; put deals with rows above and below the surface. A box ending at
    // column 0 fills nothing, hence x1 <= 0.
    if (x0 == x1 || y0 == y1 || x1 <= 0 || x0 >= r.bands->width) return;
    // The bottom side is not filled: corners from row 3 to 7 are filed for rows 3 to 6.
    const int64_t last = int64_t(y1) - 1;
    // The short form takes 14 bytes instead of 26, so all six coordinates must fit 16 bits.
    if (fitsShort(x0) && fitsShort(x1) && fitsShort(y0) && fitsShort(y1))
        putRecord(r, y0, last, uint8_t(SHAPE_FILL16), brush, int16_t(p[0].x), int16_t(p[0].y), int16_t(p[1].x),
                  int16_t(p[1].y), int16_t(p[2].x), int16_t(p[2].y));
    else
        putRecord(r, y0, last, uint8_t(SHAPE_FILL32), brush, int32_t(p[0].x), int32_t(p[0].y), int32_t(p[1].x),
                  int32_t(p[1].y), int32_t(p[2].x), int32_t(p[2].y));
}

void addLine(ShapeRecorder& r, IPoint a, IPoint b, const Pen& pen)
{
    // The width is stored in one byte, capped at 255, while the rows filed use the full width.
    if (pen.width <= 0) return;
    // a wide pen reaches at most its width beyond the walk's rows
    putRecord(r, int64_t(std::min(a.y, b.y)) - pen.width, int64_t(std::max(a.y, b.y)) + pen.width,
              uint8_t(SHAPE_LINE), uint8_t(std::min(pen.width, 255)), pen.colour, int32_t(a.x), int32_t(a.y),
              int32_t(b.x), int32_t(b.y));
}

void addPixel(ShapeRecorder& r, IPoint a, Colour c)
{
    // Only the row is checked on the way to the stream, and drawBand writes the pixel directly, so
    // the caller must pass a column on the surface.
    putRecord(r, a.y, a.y, uint8_t(SHAPE_PIXEL), c, uint16_t(a.x), uint16_t(a.y));
}

void addEllipse(ShapeRecorder& r, int left, int top, int right, int bottom, Colour c)
{
    // The corners may come in either order; the lower side is excluded, hence the -1.
    putRecord(r, std::min(top, bottom), int64_t(std::max(top, bottom)) - 1, uint8_t(SHAPE_ELLIPSE), c,
              int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
}

void addMark(ShapeRecorder& r, IPoint p, Colour c)
{
    putRecord(r, int64_t(p.y) - 1, int64_t(p.y) + 1, uint8_t(SHAPE_MARK), c, int32_t(p.x), int32_t(p.y));
}

// ---------------------------------------------------------------------------------------------
// Drawing a band

void drawPointMark(Surface& s, IPoint p, Colour c, int top, int bottom)
{
    // The direct path needs plain copying and the whole cross inside both the surface and the
    // band. Otherwise two lines draw it, each given an end one past the arm's last pixel.
    if (s.mode != DrawMode::Copy || p.x < 1 || p.y < 1 || p.x + 1 >= s.width || p.y + 1 >= s.height ||
        p.y - 1 < top || p.y + 1 >= bottom) {
        const Pen pen = solidPen(c);
        drawLine(s, p.x, p.y - 1, p.x, p.y + 2, pen);
        drawLine(s, p.x - 1, p.y, p.x + 2, p.y, pen);
        return;
    }
    Colour* row = s.pixels.data() + size_t(p.y) * size_t(s.width);
    row[p.x - 1] = row[p.x] = row[p.x + 1] = c;
    // Safe to index backwards because p.y is at least 1.
    row[p.x - s.width] = row[p.x + s.width] = c;
}

// Replays the streams phase by phase and, within a phase, part by part, so shapes overlap in the
// same order in each band, whichever band is drawn first.
void drawBand(Surface& s, const PlanBands& b, int band, const Brush brushes[256])
{
    // The band tables and row filing hold only for the surface size given to beginBands.
    if (band < 0 || band >= b.bands || s.width != b.width || s.height != b.height) return;
    const int top = b.bandTop[size_t(band)], bottom = b.bandTop[size_t(band) + 1];
    // A shape filed in several bands is replayed in full in each, so the raster must be held to
    // this band's rows.
    setDrawingBand(top, bottom);
    for (int list = 0; list < b.phases * b.parts; ++list) {
        const ShapeStream& st = b.streams[size_t(list) * size_t(b.bands) + size_t(band)];
        const uint8_t *p = st.bytes.data(), *end = p + st.used;
        while (p < end) {
            switch (takeField<uint8_t>(p)) {
            case SHAPE_FILL16:
            case SHAPE_FILL32: {
                // p[-1] is the kind byte just taken; both fill sizes share the code below it.
                const bool small = p[-1] == SHAPE_FILL16;
                // The record holds an index, so the colour comes from the table passed now, not at
                // recording. One byte cannot exceed its 256 entries.
                const Brush& brush = brushes[takeField<uint8_t>(p)];
                IPoint c[3];
                for (IPoint& q : c) {
                    q.x = small ? takeField<int16_t>(p) : takeField<int32_t>(p);
                    q.y = small ? takeField<int16_t>(p) : takeField<int32_t>(p);
                }
                fillPolygon(s, c, 3, brush, nullPen);
                break;
            }
            case SHAPE_LINE: {
                Pen pen;
                pen.width = takeField<uint8_t>(p);
                pen.colour = takeField<Colour>(p);
                // Initialisers in one declaration run from left to right, so x is taken before y.
                // Calls placed directly in an argument list would have no such order.
                int x0 = takeField<int32_t>(p), y0 = takeField<int32_t>(p);
                int x1 = takeField<int32_t>(p), y1 = takeField<int32_t>(p);
                drawLine(s, x0, y0, x1, y1, pen);
                break;
            }
            case SHAPE_PIXEL: {
                Colour c = takeField<Colour>(p);
                int x = takeField<uint16_t>(p), y = takeField<uint16_t>(p);
                // Bypasses the raster and its row limit, which works because a pixel is filed only
                // in the band holding its row.
                s.pixels[size_t(y) * size_t(s.width) + size_t(x)] = c;
                break;
            }
            case SHAPE_ELLIPSE: {
                Colour c = takeField<Colour>(p);
                int l = takeField<int32_t>(p), t = takeField<int32_t>(p);
                int r = takeField<int32_t>(p), bo = takeField<int32_t>(p);
                drawEllipse(s, l, t, r, bo, solidBrush(c), nullPen);
                break;
            }
            case SHAPE_MARK: {
                Colour c = takeField<Colour>(p);
                int x = takeField<int32_t>(p), y = takeField<int32_t>(p);
                drawPointMark(s, {x, y}, c, top, bottom);
                break;
            }
            // An unknown kind has no known length, so the rest of the stream could not be read.
            default: p = end; break;  // the streams hold only the records above
            }
        }
    }
    // Lifts the row limit so that later drawing is not confined to this band.
    setDrawingBand(0, INT_MAX);
}
