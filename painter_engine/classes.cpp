// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter_engine/classes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/messages.h"
#include "painter_engine/painter_model.h"
#include "painter_engine/painter_palette.h"
#include "painter_engine/painter_tools.h"
#include "platform/core/file_map.h"
#include "platform/core/trace.h"

namespace {

// Degrees per radian as the aspect classes have always been computed (not 180/pi).
constexpr double ASPECT_DEGREES = 57.29577951471995;

// One start row for all range sets, sharing a single colour. The table below fills the members by
// position, so their order must match its columns.
struct StartRange {
    int32_t colour;
    double depthFrom, depthTo;
    double levelFrom, levelTo;
    double slopeFrom, slopeTo;
    double aspectFrom, aspectTo;
};
// The first row reads: colour 64, depth 2 to 99, level 100 to 1000, slope 0 to 1, aspect 0 to 72.
// Neighbouring rows share their bounds, and matchRange gives a shared value to the upper row of
// the table.
constexpr StartRange START_RANGES[] = {
    {64, 2, 99, 100, 1000, 0, 1, 0, 72},
    {112, 1, 2, 10, 100, 1, 2, 72, 144},
    {8, 0, 1, 0, 10, 2, 3, 144, 216},
    {160, -1, 0, -10, 0, 3, 4, 216, 288},
    {208, -99, -1, -100, -10, 4, 5, 288, 360},
};
constexpr int START_ROWS = int(std::size(START_RANGES));

// Clamping before the value is narrowed to a byte keeps 300 at 255; plain narrowing would wrap it
// to 44.
int32_t clampLayer(int32_t c) { return std::clamp<int32_t>(c, 0, 255); }

// Does not check the vertex numbers; the callers pass a triangle only after classable has accepted
// it.
void corners(const PainterModel& m, const TriangleRecord& r, double a[3], double b[3], double c[3])
{
    const PointRecord &A = m.points[r.vertex[0]], &B = m.points[r.vertex[1]], &C = m.points[r.vertex[2]];
    a[0] = A.x, a[1] = A.y, a[2] = A.z;
    b[0] = B.x, b[1] = B.y, b[2] = B.z;
    c[0] = C.x, c[1] = C.y, c[2] = C.z;
}

// n = (A - B) x (A - C): the upward normal of an anticlockwise triangle.
void upwardNormal(const double a[3], const double b[3], const double c[3], double n[3])
{
    double ux = a[0] - b[0], uy = a[1] - b[1], uz = a[2] - b[2];
    double vx = a[0] - c[0], vy = a[1] - c[1], vz = a[2] - c[2];
    n[0] = uy * vz - uz * vy;
    n[1] = uz * vx - ux * vz;
    n[2] = ux * vy - uy * vx;
}

// A triangle the classes may look at: in the model (valid and of positive plan area, so a
// clockwise triangle is never classed by an aspect turned half round), layer not frozen.
template <bool Marked>
bool classable(const PainterModel& m, const LayerPalette& p, int32_t t, const uint8_t* marks)
{
    const TriangleRecord& r = m.triangles[t];
    return inModel<Marked>(r, marks, t) && verticesInRange(m, r) && !p.frozen[r.layer];
}

// Records the old layer under the running undo group and writes the row's colour, also when
// it equals the old layer, so the whole classification is one undo.
void giveLayer(PainterModel& m, PainterTools& tools, int32_t t, int32_t colour)
{
    TriangleRecord& r = m.triangles[t];
    // The old layer must be stored before it is overwritten below. The callers set undoGroup to 0
    // first, so the entries of one run are numbered 0, 1, 2 and so on.
    tools.undoStack.push_back(UndoEntry{t, tools.undoGroup, r.layer});
    ++tools.undoGroup;
    r.layer = uint8_t(clampLayer(colour));
    m.modified = true;
    // Areas and volumes both depend on which layer a triangle belongs to; computeVolumes
    // recomputes the layer areas when it finds areasChanged set.
    m.areasChanged = true;
    m.volumesChanged = true;
}

// The value function may refuse a triangle, and a value may fit no row; in both cases the triangle
// keeps its layer and gets no undo entry. The result counts triangles given a colour, including
// those that already had it.
template <bool Marked, class ValueOf>
int classifyEach(const RangeTable& t, RangeSet set, PainterModel& m, PainterTools& tools, const LayerPalette& p,
                 ValueOf valueOf, bool traceRows, const uint8_t* marks)
{
    int changed = 0;
    for (int32_t i = 0; i < m.nTriangles; ++i) {
        if (!classable<Marked>(m, p, i, marks)) continue;
        double a[3], b[3], c[3], v;
        corners(m, m.triangles[i], a, b, c);
        if (!valueOf(a, b, c, v)) continue;
        int row = matchRange(t, set, v);
        if (row < 0) continue;
        int32_t colour = t.rows[size_t(row)].colour[set];
        giveLayer(m, tools, i, colour);
        ++changed;
        if (traceRows) traceLogf("layer %d line %d", clampLayer(colour), row);
    }
    return changed;
}

// The common rule of modes 2..4 over a value function.
template <class ValueOf>
int classifyByValue(const RangeTable& t, RangeSet set, PainterModel& m, PainterTools& tools, const LayerPalette& p,
                    ValueOf valueOf, bool traceRows)
{
    // Restarts the numbering that giveLayer continues, so it has to happen before the first
    // triangle.
    tools.undoGroup = 0;
    // Whether marks exist is settled once here, and the matching instance of the loop is used for
    // the whole run.
    const uint8_t* marks = outOfModelMarks(m);
    if (marks) return classifyEach<true>(t, set, m, tools, p, valueOf, traceRows, marks);
    return classifyEach<false>(t, set, m, tools, p, valueOf, traceRows, nullptr);
}

// tris and pts point straight into the two mapped files, so they hold only between openReference
// and closeReference.
struct ReferenceModel {
    FileMap tmap, pmap;
    const TriangleRecord* tris = nullptr;
    const PointRecord* pts = nullptr;
    int32_t nt = 0, np = 0;
};

// Either both files end up mapped or neither: each failure after the first mapping undoes what was
// mapped before it.
bool openReference(ReferenceModel& r, const char* triName, const char* ptsName)
{
    if (!triName || !ptsName || !mapFileRead(triName, r.tmap)) return false;
    if (!mapFileRead(ptsName, r.pmap)) {
        unmapFile(r.tmap);
        return false;
    }
    // The division drops an incomplete record at the end of a file. An empty model is refused, and
    // so is one whose count would not fit the int32_t fields.
    size_t nt = r.tmap.size / sizeof(TriangleRecord), np = r.pmap.size / sizeof(PointRecord);
    if (nt == 0 || np == 0 || nt > size_t(INT32_MAX) || np > size_t(INT32_MAX)) {
        unmapFile(r.pmap);
        unmapFile(r.tmap);
        return false;
    }
    r.tris = reinterpret_cast<const TriangleRecord*>(r.tmap.data);
    r.pts = reinterpret_cast<const PointRecord*>(r.pmap.data);
    r.nt = int32_t(nt);
    r.np = int32_t(np);
    return true;
}

void closeReference(ReferenceModel& r)
{
    // tris and pts still hold their old addresses afterwards and must not be read.
    unmapFile(r.pmap);
    unmapFile(r.tmap);
}

// Plane height of reference triangle t at (x, y); false for bad corners or a triangle of
// zero or negative plan area.
bool referenceHeight(const ReferenceModel& r, int32_t t, double x, double y, double& z)
{
    const TriangleRecord& tr = r.tris[t];
    // The vertex numbers come directly from the file, so they are checked before they index the
    // points.
    for (int k = 0; k < 3; ++k)
        if (tr.vertex[k] < 0 || tr.vertex[k] >= r.np) return false;
    const PointRecord &A = r.pts[tr.vertex[0]], &B = r.pts[tr.vertex[1]], &C = r.pts[tr.vertex[2]];
    double d = (C.y - A.y) * (B.x - A.x) - (C.x - A.x) * (B.y - A.y);
    // Written as a negation so that a NaN from bad coordinates is refused along with zero and
    // negative areas.
    if (!(d > 0)) return false;
    // gx and gy are the rise of the plane per unit of x and y. Corners (0, 0, 10), (10, 0, 20) and
    // (0, 10, 10) give d = 100, gx = 1 and gy = 0, so the height at (5, 2) is 15.
    double gx = ((B.z - A.z) * (C.y - A.y) - (C.z - A.z) * (B.y - A.y)) / d;
    double gy = ((C.z - A.z) * (B.x - A.x) - (B.z - A.z) * (C.x - A.x)) / d;
    z = A.z + gx * (x - A.x) + gy * (y - A.y);
    return true;
}

// Copies one working-set row's edit fields.
void moveEditRow(RangeTable& t, int from, int to)
{
    // The same rows also hold the other range sets, so only the edit column moves; copying whole
    // rows would shift those sets too.
    RangeRow &s = t.rows[size_t(from)], &d = t.rows[size_t(to)];
    d.from[RANGE_EDIT] = s.from[RANGE_EDIT];
    d.to[RANGE_EDIT] = s.to[RANGE_EDIT];
    d.colour[RANGE_EDIT] = s.colour[RANGE_EDIT];
    d.flag[RANGE_EDIT] = s.flag[RANGE_EDIT];
}

// Restores one entry into the working set; false when its row is not in the table.
bool restoreEntry(RangeTable& t, const RangeEditEntry& e)
{
    int& n = t.count[RANGE_EDIT];
    if (e.row < 0) return false;
    if (e.kind == 1) {  // undo a deletion: open the row again
        // A row equal to the count is valid here: it was the last one before its deletion.
        if (e.row > n) return false;
        // May reallocate the rows, which is why the reference to the row is taken only further
        // down.
        ensureRangeRoom(t, n + 1);
        // Runs from the end towards the gap so that each row is copied before it is overwritten;
        // closing a row below runs the other way for the same reason.
        for (int i = n; i > e.row; --i) moveEditRow(t, i - 1, i);
        ++n;
    } else if (e.kind == 2) {  // undo an insertion: close the row
        if (e.row >= n) return false;
        for (int i = e.row; i + 1 < n; ++i) moveEditRow(t, i + 1, i);
        --n;
    }
    // Other kinds arrive here with no check against the count, so the index is tested against the
    // storage before the stored values are written.
    if (e.row >= rangeCapacity(t)) return false;
    RangeRow& row = t.rows[size_t(e.row)];
    row.colour[RANGE_EDIT] = clampLayer(e.colour);
    row.flag[RANGE_EDIT] = e.flag;
    row.from[RANGE_EDIT] = e.from;
    row.to[RANGE_EDIT] = e.to;
    t.focusRow = e.row;
    // Scrolls only when the row lies outside the visible part, and then makes it the first row
    // shown.
    if (e.row < t.firstRow || e.row >= t.firstRow + RANGE_VISIBLE_ROWS) t.firstRow = e.row;
    return true;
}

// Depth classes of every classable triangle against the open reference model.
template <bool Marked>
int depthClasses(const RangeTable& t, PainterModel& m, PainterTools& tools, const LayerPalette& p,
                 const ReferenceModel& r, const uint8_t* marks)
{
    int changed = 0;
    // The reference triangle found for one centroid is where the search for the next one starts.
    int32_t start = 0;
    for (int32_t i = 0; i < m.nTriangles; ++i) {
        if (!classable<Marked>(m, p, i, marks)) continue;
        double a[3], b[3], c[3];
        corners(m, m.triangles[i], a, b, c);
        // The mean of the corner heights is also the height of the triangle's plane at its
        // centroid, so z and the reference height belong to the same point.
        double x = (a[0] + b[0] + c[0]) / 3, y = (a[1] + b[1] + c[1]) / 3, z = (a[2] + b[2] + c[2]) / 3;
        int32_t found = locateTriangleIn(r.tris, r.nt, r.pts, r.np, x, y, start);
        // A centroid with no reference triangle leaves the layer alone, and the next search starts
        // from triangle 0 again.
        if (found == NOT_FOUND) {
            start = 0;
            continue;
        }
        start = found;
        double zr;
        // Triangles classed before this point keep their new layers and undo entries, and are
        // included in the result.
        if (!referenceHeight(r, found, x, y, zr)) {
            // a broken reference surface ends the classification, not the program
            showWarning("Zero or negative area triangle (aborting)");
            break;
        }
        // Positive where the model lies above the reference: 12 over 10.5 gives 1.5, which in the
        // start ranges is the second row, colour 112.
        int row = matchRange(t, RANGE_DEPTH, z - zr);
        if (row < 0) continue;
        giveLayer(m, tools, i, t.rows[size_t(row)].colour[RANGE_DEPTH]);
        ++changed;
    }
    return changed;
}

}  // namespace

// Keeps the spare rows free beyond the requested count and does not shrink the table. Growing can
// move the rows, so references into them must be taken afterwards.
void ensureRangeRoom(RangeTable& t, int count)
{
    while (count > rangeCapacity(t) - RANGE_SPARE_ROWS) t.rows.resize(t.rows.size() + RANGE_ROW_GROWTH);
}

void installDefaultRanges(RangeTable& t)
{
    ensureRangeRoom(t, START_ROWS);
    for (int i = 0; i < START_ROWS; ++i) {
        const StartRange& s = START_RANGES[i];
        RangeRow& r = t.rows[size_t(i)];
        r.from[RANGE_DEPTH] = s.depthFrom, r.to[RANGE_DEPTH] = s.depthTo;
        r.from[RANGE_LEVEL] = s.levelFrom, r.to[RANGE_LEVEL] = s.levelTo;
        r.from[RANGE_SLOPE] = s.slopeFrom, r.to[RANGE_SLOPE] = s.slopeTo;
        r.from[RANGE_ASPECT] = s.aspectFrom, r.to[RANGE_ASPECT] = s.aspectTo;
        // The working set starts as a copy of the depth ranges.
        r.from[RANGE_EDIT] = s.depthFrom, r.to[RANGE_EDIT] = s.depthTo;
        for (int set = 0; set < RANGE_SET_COUNT; ++set) {
            r.colour[set] = s.colour;
            r.flag[set] = 1;
        }
    }
    // Rows beyond the start rows may keep old contents; the counts put them out of use.
    for (int set = 0; set < RANGE_SET_COUNT; ++set) t.count[set] = START_ROWS;
    t.applyMode = APPLY_REFERENCE;
    t.firstRow = 0;
    // Rows count from 0, so the focus is on the second one.
    t.focusRow = 1;
}

int matchRange(const RangeTable& t, RangeSet set, double v)
{
    int n = std::min(t.count[set], rangeCapacity(t));
    for (int i = 0; i < n; ++i) {
        const RangeRow& r = t.rows[size_t(i)];
        // Both ends belong to the range and the first active row wins: with the start ranges a
        // slope value of 1 falls in row 0 (0 to 1), not in row 1 (1 to 2). A row whose from
        // exceeds its to matches nothing, nor does a NaN.
        if (r.flag[set] != 0 && r.from[set] <= v && v <= r.to[set]) return i;
    }
    return -1;
}

bool triangleSlopeValue(const double a[3], const double b[3], const double c[3], double& v)
{
    double n[3];
    upwardNormal(a, b, c, n);
    double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(len > 0)) return false;
    // This is 100 times the sine of the tilt, not the usual rise over run: a 45 degree face gives
    // about 70.7, and values approach 100 as it nears the vertical.
    v = 100 * std::sqrt(n[0] * n[0] + n[1] * n[1]) / len;
    return true;
}

bool triangleAspectValue(const double a[3], const double b[3], const double c[3], double& v)
{
    double n[3];
    upwardNormal(a, b, c, n);
    double h = std::sqrt(n[0] * n[0] + n[1] * n[1]);
    // A level triangle has no direction; returning false leaves its layer unchanged.
    if (!(h > 0)) return false;
    // Rounding could lift the quotient just above 1, where asin gives NaN.
    double s = std::min(1.0, std::fabs(n[0]) / h);
    double deg = std::asin(s) * ASPECT_DEGREES;
    // The angle so far is 0 to 90 from the y axis, and the signs choose the quadrant. The normal
    // leans downhill, and the result is the uphill direction clockwise from +y: a normal leaning
    // to -y gives 0, to -x about 90, to +y 180, to +x about 270.
    if (n[1] <= 0) {
        if (n[0] > 0) deg = 360 - deg;
    } else {
        deg = n[0] >= 0 ? 180 + deg : 180 - deg;
    }
    while (deg < 0) deg += 360;
    while (deg > 360) deg -= 360;
    v = deg;
    return true;
}

int classifyByReference(PainterModel& m, const char* referenceTriangleName, const char* referencePointsName)
{
    ReferenceModel r;
    // Opened only to learn whether both files are usable; recoverLayers takes the names itself, so
    // the mappings are released at once.
    if (!openReference(r, referenceTriangleName, referencePointsName)) return 0;
    closeReference(r);
    // The layers are compared before and after, so unlike the other modes the result counts only
    // triangles whose layer really differs. No undo entries are made here.
    std::vector<uint8_t> old(size_t(m.nTriangles));
    for (int32_t i = 0; i < m.nTriangles; ++i) old[size_t(i)] = m.triangles[i].layer;
    recoverLayers(m, referenceTriangleName, referencePointsName);
    int changed = 0;
    for (int32_t i = 0; i < m.nTriangles; ++i) changed += old[size_t(i)] != m.triangles[i].layer;
    m.areasChanged = m.volumesChanged = true;
    return changed;
}

int classifyByDepth(const RangeTable& t, PainterModel& m, PainterTools& tools, const LayerPalette& p,
                    const char* referenceTriangleName, const char* referencePointsName)
{
    ReferenceModel r;
    if (!openReference(r, referenceTriangleName, referencePointsName)) return 0;
    // Done only after the reference has opened, so a failed call leaves the undo numbering as it
    // was.
    tools.undoGroup = 0;
    const uint8_t* marks = outOfModelMarks(m);
    int changed = marks ? depthClasses<true>(t, m, tools, p, r, marks) : depthClasses<false>(t, m, tools, p, r, nullptr);
    // depthClasses reads the mapped records, so the files are released only once it has returned.
    closeReference(r);
    return changed;
}

int classifyByLevel(const RangeTable& t, PainterModel& m, PainterTools& tools, const LayerPalette& p)
{
    // The mean corner height exists for every triangle, so this function refuses none.
    auto level = [](const double a[3], const double b[3], const double c[3], double& v) {
        v = (a[2] + b[2] + c[2]) / 3;
        return true;
    };
    return classifyByValue(t, RANGE_LEVEL, m, tools, p, level, false);
}

int classifyBySlope(const RangeTable& t, PainterModel& m, PainterTools& tools, const LayerPalette& p)
{
    traceLog("\nslope calcs start\n");
    traceLogf("\ntriangles %d\n", m.nTriangles);
    // The only mode that traces each classed triangle, with its layer and row.
    int n = classifyByValue(t, RANGE_SLOPE, m, tools, p, triangleSlopeValue, true);
    traceLog("\nslope calcs end\n");
    return n;
}

int classifyByAspect(const RangeTable& t, PainterModel& m, PainterTools& tools, const LayerPalette& p)
{
    traceLog("\nAspect calcs start\n");
    int n = classifyByValue(t, RANGE_ASPECT, m, tools, p, triangleAspectValue, false);
    traceLog("\nAspect calcs end\n");
    return n;
}

int applyClasses(const RangeTable& t, PainterModel& m, PainterTools& tools, const LayerPalette& p,
                 const char* referenceTriangleName, const char* referencePointsName)
{
    // The file names matter only to the first two modes. An unknown mode changes nothing and
    // returns 0.
    switch (t.applyMode) {
    case APPLY_REFERENCE: return classifyByReference(m, referenceTriangleName, referencePointsName);
    case APPLY_DEPTH: return classifyByDepth(t, m, tools, p, referenceTriangleName, referencePointsName);
    case APPLY_LEVEL: return classifyByLevel(t, m, tools, p);
    case APPLY_SLOPE: return classifyBySlope(t, m, tools, p);
    case APPLY_ASPECT: return classifyByAspect(t, m, tools, p);
    default: return 0;
    }
}

bool pushRangeEdit(RangeTable& t, int row, int kind)
{
    // Successive plain edits of one row share the first entry, which holds the values from before
    // the run, so a single undo takes back all of them.
    if (kind <= 0 && !t.undo.empty() && t.undo.back().kind <= 0 && t.undo.back().row == row) return false;
    RangeEditEntry e;
    e.kind = kind;
    e.row = row;
    // rows past the working count hold values of no range: they are stored as zeros
    if (row >= 0 && row < std::min(t.count[RANGE_EDIT], rangeCapacity(t))) {
        // The entry takes the row's present values, so it has to be pushed before the edit changes
        // them.
        const RangeRow& r = t.rows[size_t(row)];
        e.colour = clampLayer(r.colour[RANGE_EDIT]);
        e.flag = r.flag[RANGE_EDIT];
        e.from = r.from[RANGE_EDIT];
        e.to = r.to[RANGE_EDIT];
    }
    t.undo.push_back(e);
    return true;
}

int undoRangeEdit(RangeTable& t)
{
    // An entry with a negative row on top stops the undo and stays on the stack.
    if (t.undo.empty() || t.undo.back().row < 0) return 0;
    // Copied because pop_back destroys the original. The entry is used up even when restoreEntry
    // refuses it.
    RangeEditEntry e = t.undo.back();
    t.undo.pop_back();
    bool restored = restoreEntry(t, e);
    // A change over several rows leaves a run of kind 3 entries, and one call takes them back
    // together. At most as many further entries as the working set has rows are taken, ending
    // early at an empty stack or a negative row.
    if (e.kind == 3 && t.count[RANGE_EDIT] > 0) {
        int further = t.count[RANGE_EDIT];
        for (int i = 0; i < further && !t.undo.empty() && t.undo.back().row >= 0; ++i) {
            RangeEditEntry b = t.undo.back();
            t.undo.pop_back();
            // One restored row is enough for the call to report success.
            if (b.kind == 3) restored = restoreEntry(t, b) || restored;
        }
    }
    return restored ? 1 : 0;
}
