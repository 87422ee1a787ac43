// SPDX-License-Identifier: GPL-3.0-or-later
// Index of this file: names, loading, preparing, recovery, slopes, location walk, height,
// saving and the baseline, release.
#include "painter_engine/painter_model.h"

#include "model/model_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/core/env.h"
#include "platform/core/file_read.h"
#include "platform/core/messages.h"
#include "painter_engine/painter_strings.h"
#include "platform/core/strings.h"
#include "platform/core/temp_file.h"
#include "platform/core/trace.h"

namespace {

// Keeps one PainterModel from load to release. loadModelFiles maps the triangle, points and
// breakline files and must run first; prepareModel then derives extents, slopes, unusable-triangle
// marks and the revert baseline from those maps. Layers live in the shared triangle map, so
// recovery, painting and revert all write into the file itself, while a save stages full copies
// beside their targets and renames them at the end. One neighbour walk serves both point location
// in the model and the centroid lookups of layer recovery. The triangles, points and breaklines
// pointers are only valid until releaseModel unmaps the files.
void trace3(const char* a, const std::string& b, const char* c) { traceLog((a + b + c).c_str()); }

// Allocates one working array, zero-filled; false after "malloc() failed on NAME".
template <typename T>
bool allocate(std::vector<T>& v, size_t n, const char* name)
{
    try {
        // Swapping with an empty vector frees the old storage first, so a reload never holds the
        // old and the new array at once.
        std::vector<T>().swap(v);
        v.assign(n, T{});
    } catch (const std::bad_alloc&) {
        showError("malloc() failed on %s", name);
        return false;
    }
    return true;
}

// Cross product of a-q and b-q: positive when q, a, b turn counter-clockwise, zero when the three
// are in line. For q (0,0), a (1,0), b (0,1) it gives 1.
double orient(double qx, double qy, const PointRecord& a, const PointRecord& b)
{
    return (a.x - qx) * (b.y - qy) - (a.y - qy) * (b.x - qx);
}

// Twice the plan area with the sign of the orientation as the height interpolation uses it.
double planDeterminant(const PointRecord& A, const PointRecord& B, const PointRecord& C)
{
    // For A (0,0), B (4,0), C (0,3) this is 3*4 - 0*0 = 12, twice the area of 6; exchanging B and
    // C gives -12. Callers accept only values above zero, so the vertices must run
    // counter-clockwise.
    return (C.y - A.y) * (B.x - A.x) - (C.x - A.x) * (B.y - A.y);
}

// One file of the save, staged beside `target` and on the disk, copied by the kernel from
// `sourceFd` when that file holds the same bytes (-1: none). False after its message: the open
// message when nothing can be made beside it, the make message for a failed write.
bool writeCopy(const std::string& target, StagedFile& staged, const void* data, size_t size, int sourceFd,
               const char* openMessage, const char* makeMessage)
{
    WriteResult r = stageFile(target, data, size, {.sync = true, .copyFrom = sourceFd}, staged);
    if (!r) showError(r.stage == WriteStage::Create ? openMessage : makeMessage, target.c_str());
    return bool(r);
}

// The descriptor of the mapped file whose leading `size` bytes are `data`, or -1.
int mappedSource(const FileMap& map, const void* data, size_t size)
{
    // Equal pointers prove that the data starts at the beginning of the file. The map may be
    // longer than `size`, because cutTriangleTail lowers the triangle count without shrinking the
    // map.
    return map.fd >= 0 && map.data && static_cast<const void*>(map.data) == data && map.size >= size ? map.fd : -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Names

bool checkTriangleFileName(const char* name, std::string& jobBase, char& runChar)
{
    // The shape test comes before the indexing from the end of the name, so name[n - 3] is not
    // read for a null name or one of the wrong shape. For "job.ut1" the base becomes "job" and the
    // run character '1'.
    size_t n = name ? strlen(name) : 0;
    if (!name || !hasModelNameShape(name) || (name[n - 3] != 'U' && name[n - 3] != 'u') ||
        (name[n - 2] != 'T' && name[n - 2] != 't')) {
        showError("\"%s\": Not a valid UT file name", name ? name : "");
        return false;
    }
    jobBase.assign(name, n - 4);
    runChar = name[n - 1];
    return true;
}

// Only the two letters after the dot are replaced; the run character stays. "job.ut1" gives
// job.up1 for points, job.ub1 for breaklines, and job.uu1 with job.uo1 as the backup pair, which
// is also the first save-as pair.
bool deriveModelFileNames(const std::string& name, PainterModel& m)
{
    // `dot` may be npos here; it is used only after the shape test has passed.
    size_t dot = name.rfind('.');
    if (!hasModelNameShape(name)) return false;
    std::string base = name;
    base[dot + 1] = 'u';
    auto with = [&](char c) {
        std::string s = base;
        s[dot + 2] = c;
        return s;
    };
    m.triangleFile = with('t');
    m.pointsFile = with('p');
    m.breaklineFile = with('b');
    m.backupTriangleFile = with('u');
    m.backupPointsFile = with('o');
    m.saveAsTriangleFile = m.backupTriangleFile;
    m.saveAsPointsFile = m.backupPointsFile;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Loading

void touchViewPoints(PainterModel& m)
{
    // One counter serves every model and the first stamp is 1, so the 0 of an empty or released
    // model never equals a stamp that was handed out.
    static std::atomic<uint64_t> stamps{0};
    m.viewStamp = ++stamps;
}

bool loadModelFiles(PainterModel& m, const char* triangleFileName)
{
    // Drops the maps and arrays of a previous load and resets every field. The file name is copied
    // only afterwards, so the caller must not pass a string that lives inside m.
    releaseModel(m);
    std::string name = triangleFileName ? triangleFileName : "";
    if (!deriveModelFileNames(name, m)) {
        showError("\nDot not found in file name\nCannot open (triangle file) \"%s\"", name.c_str());
        return false;
    }

    trace3("\n<", m.pointsFile, " > points file\n");
    if (!mapFileRead(m.pointsFile.c_str(), m.pointsMap)) {
        showError("Cannot open (Points file) \"%s\"", m.pointsFile.c_str());
        return false;
    }
    // the points file is read by the rule both programs share; the painter has one word for its faults
    int32_t count = 0;
    if (countPointRecords(m.pointsMap.size, count) != ModelFault::None) {
        showError("No points");
        unmapFile(m.pointsMap);
        return false;
    }
    const size_t np = size_t(count);
    // Points straight into the read-only mapping; nothing is copied, so m.points must not outlive
    // pointsMap.
    m.points = reinterpret_cast<const PointRecord*>(m.pointsMap.data);
    m.nPoints = count;
    try {
        // The view starts as a plain copy of the loaded coordinates; later views overwrite
        // viewPoints while m.points stays as read.
        m.viewPoints.assign(m.points, m.points + np);
        touchViewPoints(m);
        m.sectionCapacity = SECTION_INITIAL_CAPACITY;
        // Two records more than the stated capacity: 62 + 2 = 64 at first. reserveSection keeps
        // the same surplus.
        m.sections.assign(size_t(m.sectionCapacity + 2), SectionRecord{});
        m.sectionCount = 0;
    } catch (const std::bad_alloc&) {
        showError("malloc() failed on %s", "viewPoints");
        releaseModel(m);
        return false;
    }

    trace3("<", m.triangleFile, "> triangle file\n");
    // A triangle file that cannot be mapped does not stop the load: the model goes on with zero
    // triangles, silently when the file does not exist and after a message otherwise. errno has to
    // be read before any other call can change it.
    if (!mapFileReadWrite(m.triangleFile.c_str(), m.triangleMap)) {
        // painting writes into the triangle file, so a file the user cannot write is said so
        if (errno == EACCES || errno == EROFS || errno == EPERM)
            showError("Cannot open \"%s\": read-only: copy it to a folder of your own", m.triangleFile.c_str());
        else if (errno != ENOENT)
            showError("Cannot open \"%s\"", m.triangleFile.c_str());
        m.triangleMap = FileMap{};
    }
    // Integer division drops an incomplete record at the end of the file. The count is then capped
    // so that it fits the int32_t used for triangle indexes.
    size_t nt = m.triangleMap.size / sizeof(TriangleRecord);
    if (nt > size_t(INT32_MAX)) nt = size_t(INT32_MAX);
    if (nt == 0) unmapFile(m.triangleMap);
    m.triangles = nt ? reinterpret_cast<TriangleRecord*>(m.triangleMap.data) : nullptr;
    m.nTriangles = int32_t(nt);

    trace3("<", m.breaklineFile, "> breakline file\n");
    // Breaklines are optional: a missing file passes without a message and leaves a null pointer
    // with a count of 0.
    if (!mapFileRead(m.breaklineFile.c_str(), m.breaklineMap)) {
        if (errno != ENOENT) showError("Cannot open \"%s\"", m.breaklineFile.c_str());
        m.breaklineMap = FileMap{};
    }
    size_t nb = m.breaklineMap.size / sizeof(BreaklineRecord);
    if (nb > size_t(INT32_MAX)) nb = size_t(INT32_MAX);
    if (nb == 0) unmapFile(m.breaklineMap);
    m.breaklines = nb ? reinterpret_cast<const BreaklineRecord*>(m.breaklineMap.data) : nullptr;
    m.nBreaklines = int32_t(nb);

    // Sized by the counts found in the files. A failure here releases everything, so the caller is
    // left with an empty model and not a half-loaded one.
    if (!allocate(m.pointDepth, np, "pointDepth") || !allocate(m.drawList, nt, "drawList")) {
        releaseModel(m);
        return false;
    }
    m.drawCount = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Preparing

bool prepareModel(PainterModel& m)
{
    size_t nt = size_t(m.nTriangles), np = size_t(m.nPoints);
    // With records 0..2 reserved, a fourth record is the least that gives one real point, and the
    // extents below start from it.
    if (np < 4) {
        showError("No points");
        return false;
    }

    // extents over the model points (records 0..2 are reserved)
    m.xMin = m.xMax = m.points[3].x;
    m.yMin = m.yMax = m.points[3].y;
    m.zMin = m.zMax = m.points[3].z;
    for (size_t i = 4; i < np; ++i) {
        const PointRecord& p = m.points[i];
        m.xMin = std::min(m.xMin, p.x), m.xMax = std::max(m.xMax, p.x);
        m.yMin = std::min(m.yMin, p.y), m.yMax = std::max(m.yMax, p.y);
        m.zMin = std::min(m.zMin, p.z), m.zMax = std::max(m.zMax, p.z);
    }

    // The slope arrays must exist before computeTriangleSlopes writes into them. They are
    // zero-filled, so triangles it skips keep slope 0 and factor 0.
    if (!allocate(m.oldLayers, nt, "oldLayers") || !allocate(m.negTry, nt, "negTry") ||
        !allocate(m.trySlope, nt, "trySlope") || !allocate(m.trySlopeFact, nt, "trySlopeFact"))
        return false;
    computeTriangleSlopes(m);
    if (!allocate(m.backPaint, nt, "backPaint") || !allocate(m.backPoly, nt, "backPoly") ||
        !allocate(m.plotOrder, nt, "plotOrder") || !allocate(m.visited, nt, "visited") ||
        !allocate(m.degenerate, nt, "degenerate"))
        return false;

    // baseline, largest layer, and the triangles no measurement can use
    int largest = 0;
    int32_t zeroArea = 0, badIndex = 0;
    for (size_t t = 0; t < nt; ++t) {
        const TriangleRecord& r = m.triangles[t];
        // The baseline is taken before recoverLayers can run, so after a recovery it still holds
        // the zeros found in the file, and revertLayers goes back to those.
        m.oldLayers[t] = r.layer;
        largest = std::max<int>(largest, r.layer);
        // Records without the valid flag are not marked or counted as degenerate; triangleUsable
        // rejects them by the flag itself. Their layers still count towards `largest`.
        if (!(r.flags & 1)) continue;
        // The range test comes first, since planDeterminant below reads the points through these
        // indexes. Vertices 0..2 are refused as well because those records are reserved.
        if (!verticesInRange(m, r) || r.vertex[0] < 3 || r.vertex[1] < 3 || r.vertex[2] < 3) {
            m.degenerate[t] = 1;
            ++badIndex;
        } else if (planDeterminant(m.points[r.vertex[0]], m.points[r.vertex[1]], m.points[r.vertex[2]]) <= 0) {
            m.degenerate[t] = 1;
            ++zeroArea;
        }
    }
    // While this total is 0, outOfModelMarks returns nullptr and passes over the triangles can
    // skip the marks.
    m.degenerateCount = zeroArea + badIndex;
    if (zeroArea > 0) showWarning("%d triangles of zero or negative area are left out of location and measurement", zeroArea);
    if (badIndex > 0) showWarning("%d triangles with point numbers out of range are left out of the model", badIndex);

    // a fresh triangulation has layer 0 everywhere: carry the old colouring over
    if (nt > 0 && largest == 0) recoverLayers(m, m.backupTriangleFile.c_str(), m.backupPointsFile.c_str());

    m.xRange = m.xMax - m.xMin;
    m.yRange = m.yMax - m.yMin;
    m.zRange = m.zMax - m.zMin;
    m.xCentre = (m.xMin + m.xMax) / 2;
    m.yCentre = (m.yMin + m.yMax) / 2;
    if (!allocate(m.clipCodes, np, "clipCodes") || !allocate(m.planClipCodes, np, "plan clipCodes")) return false;

    // digits of the pointer information
    auto digits = [](double v) {
        double a = std::fabs(v);
        // Converting a double beyond the range of long long is undefined, so large values are
        // capped first. A NaN fails the comparison and takes the cap too.
        long long n = a < 9e18 ? (long long)a : (long long)9e18;
        int d = 0;
        while (n > 1) n /= 10, ++d;
        return d;
    };
    // Adds to the field instead of setting it, so prepareModel is meant to run once per load;
    // releaseModel puts it back to 0.
    m.pointerInfoDigits += digits(double(m.nTriangles)) + digits(m.xMax) + digits(m.yMax) + digits(m.zMax);
    m.currentTriangle = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Recovery

void recoverLayers(PainterModel& m, const char* backupTriangleName, const char* backupPointsName)
{
    FileMap tmap, pmap;
    // Recovery is a convenience: without a readable backup pair it returns silently and the layers
    // stay as they are.
    if (!mapFileRead(backupTriangleName, tmap)) return;
    if (!mapFileRead(backupPointsName, pmap)) {
        unmapFile(tmap);
        return;
    }
    size_t bnt = tmap.size / sizeof(TriangleRecord), bnp = pmap.size / sizeof(PointRecord);
    if (bnt > 0 && bnp > 0 && bnt <= size_t(INT32_MAX) && bnp <= size_t(INT32_MAX)) {
        const TriangleRecord* bt = reinterpret_cast<const TriangleRecord*>(tmap.data);
        const PointRecord* bp = reinterpret_cast<const PointRecord*>(pmap.data);
        int32_t start = 0;
        for (int32_t t = 0; t < m.nTriangles; ++t) {
            TriangleRecord& r = m.triangles[t];
            // This guards the reads of the model's own points; the backup's indexes are checked
            // inside the walk.
            if (!(r.flags & 1) || !verticesInRange(m, r)) continue;
            const PointRecord &a = m.points[r.vertex[0]], &b = m.points[r.vertex[1]], &c = m.points[r.vertex[2]];
            // The centroid lies inside the triangle, so the lookup avoids the shared edges and
            // corners where two old triangles would match equally well.
            double x = (a.x + b.x + c.x) / 3, y = (a.y + b.y + c.y) / 3;
            // Each walk starts at the previous hit, which keeps it short when successive triangles
            // lie close together.
            int32_t found = locateTriangleIn(bt, int32_t(bnt), bp, int32_t(bnp), x, y, start);
            if (found == NOT_FOUND) {
                // The centroid is outside the old model or the walk failed: the layer is left
                // alone and the next walk starts afresh from triangle 0.
                start = 0;
                continue;
            }
            // Writes through the shared mapping, so the recovered layer goes into the triangle
            // file.
            r.layer = bt[found].layer;
            start = found;
        }
    }
    unmapFile(pmap);
    unmapFile(tmap);
}

// ---------------------------------------------------------------------------------------------
// Slopes

void computeTriangleSlopes(PainterModel& m)
{
    for (int32_t t = 0; t < m.nTriangles; ++t) {
        const TriangleRecord& r = m.triangles[t];
        if (!(r.flags & 1) || !verticesInRange(m, r)) continue;
        const PointRecord &A = m.points[r.vertex[0]], &B = m.points[r.vertex[1]], &C = m.points[r.vertex[2]];
        double ux = A.x - C.x, uy = A.y - C.y, uz = A.z - C.z;
        double vx = A.x - B.x, vy = A.y - B.y, vz = A.z - B.z;
        // The normal of the plane, from two edges meeting at A. Its horizontal length over its
        // vertical part is the gradient: for A (0,0,0), B (1,0,0), C (0,1,1) the normal is
        // (0,-1,1), so the slope is 1 and the surface factor sqrt(2), about 1.414.
        double nx = vy * uz - vz * uy, ny = vz * ux - vx * uz, nz = vx * uy - vy * ux;
        // A triangle that is vertical or collapsed in plan would divide by zero; it is given the
        // values of a flat one.
        if (std::fabs(nz) == 0) {
            m.trySlope[size_t(t)] = 0;
            m.trySlopeFact[size_t(t)] = 1.0;
        } else {
            double s = std::sqrt(nx * nx + ny * ny) / std::fabs(nz);
            m.trySlope[size_t(t)] = s;
            m.trySlopeFact[size_t(t)] = std::sqrt(s * s + 1);
        }
    }
}

void cutTriangleTail(PainterModel& m)
{
    if (m.nTriangles < 5) return;
    for (int32_t t = 0; t < m.nTriangles; ++t)
        if (m.triangles[t].neighbour[0] == 0 && m.triangles[t].neighbour[1] == 0) {
            // Only the count changes. The map and the working arrays keep their length, so later
            // code must bound itself by nTriangles and not by array sizes.
            m.nTriangles = t;
            m.tailCut = true;
            break;
        }
    // The draw count and the walk's start are pulled back inside the shortened range.
    m.drawCount = std::min(m.drawCount, m.nTriangles);
    if (m.currentTriangle >= m.nTriangles) m.currentTriangle = 0;
}

// ---------------------------------------------------------------------------------------------
// Location walk

int32_t locateTriangleIn(const TriangleRecord* tris, int32_t nTris, const PointRecord* pts, int32_t nPts,
                         double x, double y, int32_t start)
{
    if (!tris || nTris <= 0) return NOT_FOUND;
    // A stale start index is harmless: anything out of range begins at triangle 0.
    int32_t T = start >= 0 && start < nTris ? start : 0;
    // T is the current triangle and k the corner in hand. Both are shared by the lambdas below: V
    // reads T, and cross moves T and k together.
    int k = 0;
    int64_t steps = 0;
    // vertex j (mod 3) of the current triangle, or nullptr for a bad index
    auto V = [&](int j) -> const PointRecord* {
        int32_t p = tris[T].vertex[j % 3];
        return p >= 0 && p < nPts ? &pts[p] : nullptr;
    };
    // crosses edge j of T; false off the model, on a bad index or when the walk runs too long
    auto cross = [&](int j, int add) {
        const TriangleRecord& r = tris[T];
        j %= 3;
        // Edge j lies opposite vertex j. The step count runs over all phases and restarts, so a
        // damaged or cyclic neighbour table still ends the walk after nTris crossings.
        if (!hasNeighbour(r, j, nTris) || ++steps > nTris) return false;
        int e = r.neighbourEdge[j];
        T = r.neighbour[j];
        // e is the same edge as numbered in the neighbour, where it is also the number of the
        // corner facing it. Adding 1 or 2 therefore finds the old pivot again, and adding 0
        // selects the newly reached far corner.
        k = (e + add) % 3;
        return true;
    };
    for (;;) {
        const PointRecord* P = V(k);
        if (!P) return NOT_FOUND;
        // Copied because T and k move on, while the straight phase still measures against this
        // point.
        const PointRecord pivot = *P;
        // 1 and 2: turn about the pivot until the line pivot->q leaves through the far edge
        for (;;) {
            const PointRecord* a = V(k + 2);
            if (!a) return NOT_FOUND;
            // Zero counts as inside here and in the tests below, so a point exactly on an edge is
            // accepted by the triangle reached first.
            if (orient(x, y, *a, pivot) >= 0) break;
            if (!cross(k + 1, 1)) return NOT_FOUND;
        }
        for (;;) {
            const PointRecord* b = V(k + 1);
            if (!b) return NOT_FOUND;
            if (orient(x, y, pivot, *b) >= 0) break;
            if (!cross(k + 2, 2)) return NOT_FOUND;
        }
        // 3: straight on across the edges opposite the pivot side
        bool restart = false;
        while (!restart) {
            const PointRecord *b = V(k + 1), *c = V(k + 2);
            if (!b || !c) return NOT_FOUND;
            // The turns have already settled the two sides at the pivot, so being inside the third
            // edge means the triangle is found.
            if (orient(x, y, *b, *c) >= 0) return T;
            if (!cross(k, 0)) return NOT_FOUND;
            const PointRecord* F = V(k);
            if (!F) return NOT_FOUND;
            // Tells on which side of the line from the pivot to the new corner F the target lies,
            // and so which of the two far edges to test next.
            double s = orient(x, y, *F, pivot);
            if (s == 0)
                restart = true;
            else
                k = s < 0 ? (k + 2) % 3 : (k + 1) % 3;
        }
    }
}

int32_t locateTriangle(PainterModel& m, double x, double y)
{
    int32_t t = locateTriangleIn(m.triangles, m.nTriangles, m.points, m.nPoints, x, y, m.currentTriangle);
    // The marks are empty until prepareModel has allocated them, so the walk can be used before
    // that.
    if (t != NOT_FOUND && !m.degenerate.empty() && m.degenerate[size_t(t)]) t = NOT_FOUND;
    m.currentTriangle = t == NOT_FOUND ? 0 : t;
    return t;
}

bool heightAt(const PainterModel& m, int32_t triangle, double x, double y, double& z)
{
    if (triangle < 0 || triangle >= m.nTriangles) return false;
    const TriangleRecord& r = m.triangles[triangle];
    if (!verticesInRange(m, r)) return false;
    const PointRecord &A = m.points[r.vertex[0]], &B = m.points[r.vertex[1]], &C = m.points[r.vertex[2]];
    double d = planDeterminant(A, B, C);
    // Written as a negation so that a NaN determinant is refused along with zero and negative
    // ones.
    if (!(d > 0)) return false;
    // gx and gy are the rise per unit of x and y. For A (0,0,10), B (4,0,14), C (0,3,16), d is 12,
    // gx 1 and gy 2, so z at (1,1) is 10 + 1 + 2 = 13. Points outside the triangle get the
    // extended plane.
    double gx = ((B.z - A.z) * (C.y - A.y) - (C.z - A.z) * (B.y - A.y)) / d;
    double gy = ((C.z - A.z) * (B.x - A.x) - (B.z - A.z) * (C.x - A.x)) / d;
    z = A.z + gx * (x - A.x) + gy * (y - A.y);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Saving and the baseline

bool flushTriangles(PainterModel& m) { return flushFileMap(m.triangleMap); }

bool saveModelFiles(PainterModel& m, const char* triangleName, const char* pointsName)
{
    // Comes first because the copy below may be taken from the file's descriptor instead of
    // memory.
    flushTriangles(m);
    std::string tname = triangleName, pname = pointsName;
    StagedFile ttemp, ptemp;  // names of their own, so two saves of one model never meet
    // A target that is the model's own mapped file already holds the copy; replacing it would
    // leave the mapping on the old file and every later edit would be lost.
    bool copyTriangles = !namesOpenFile(tname, m.triangleMap.fd), copyPoints = !namesOpenFile(pname, m.pointsMap.fd);
    trace3("\nsave <", tname, "> triangles \n");
    // the triangle file is mapped shared and flushed, so it holds what memory holds; the points
    // too while they are the file's read-only mapping
    const size_t triangleBytes = size_t(m.nTriangles) * sizeof(TriangleRecord);
    // The sizes follow the counts, so after a tail cut the copy ends with the last real triangle.
    const size_t pointBytes = size_t(m.nPoints) * sizeof(PointRecord);
    if (copyTriangles && !writeCopy(tname, ttemp, m.triangles, triangleBytes,
                                    mappedSource(m.triangleMap, m.triangles, triangleBytes),
                                    "Fails to open triangles <%s>", "Fails to make triangles <%s>"))
        return false;
    trace3("save <", pname, "> points \n");
    if (copyPoints && !writeCopy(pname, ptemp, m.points, pointBytes, mappedSource(m.pointsMap, m.points, pointBytes),
                                 "Fails to open points <%s>", "Fails to make points <%s>")) {
        // The triangles were staged already; dropping them keeps the old pair together.
        discardStagedFile(ttemp);
        return false;
    }
    // both copies are complete: only now replace the previous pair
    if (copyTriangles && !commitStagedFile(ttemp)) {
        showError("Fails to make triangles <%s>", tname.c_str());
        discardStagedFile(ptemp);
        return false;
    }
    if (copyPoints && !commitStagedFile(ptemp)) {
        showError("Fails to make points <%s>", pname.c_str());
        return false;
    }
    return true;
}

bool saveModel(PainterModel& m)
{
    if (!saveModelFiles(m, m.backupTriangleFile.c_str(), m.backupPointsFile.c_str())) return false;
    // Reached only after both files are in place; a failed save leaves `modified` set and the
    // baseline where it was.
    m.modified = false;
    std::string saved = painterString(STR_SAVED);
    showInfo("%s <%s> %s \n%s <%s> %s", saved.c_str(), m.backupTriangleFile.c_str(),
             painterString(STR_AS_TRIANGLES).c_str(), saved.c_str(), m.backupPointsFile.c_str(),
             painterString(STR_AS_POINTS).c_str());
    takeBaseline(m);
    return true;
}

bool saveModelAs(PainterModel& m, const std::string& triangleName)
{
    std::string points = triangleName;
    size_t dot = points.rfind('.');
    // Needs at least two characters after the dot. "plan.ut1" gives "plan.up1", while "plan" and
    // "plan.x" get ".up" appended.
    if (dot != std::string::npos && points.size() - dot > 2) points[dot + 1] = 'u', points[dot + 2] = 'p';
    else points += ".up";
    // Happens when the user's own name already has those letters: "job.up1" yields "job.up1.up"
    // for the points.
    if (points == triangleName) points += ".up";  // never write the points over the triangles
    if (!saveModelFiles(m, triangleName.c_str(), points.c_str())) return false;
    m.saveAsTriangleFile = triangleName;
    m.saveAsPointsFile = points;
    return true;
}

void revertLayers(PainterModel& m)
{
    // After cutTriangleTail the baseline can be longer than the model, and before prepareModel it
    // is empty; the smaller length suits both.
    size_t n = std::min(size_t(m.nTriangles), m.oldLayers.size());
    for (size_t t = 0; t < n; ++t) m.triangles[t].layer = m.oldLayers[t];
    flushTriangles(m);
    m.modified = false;
    // Layers have changed in bulk, so the stored areas and volumes no longer match them.
    m.areasChanged = m.volumesChanged = true;
}

void takeBaseline(PainterModel& m)
{
    // Only ever grows, so a baseline longer than a cut model keeps its unused end.
    if (m.oldLayers.size() < size_t(m.nTriangles)) m.oldLayers.resize(size_t(m.nTriangles));
    for (int32_t t = 0; t < m.nTriangles; ++t) m.oldLayers[size_t(t)] = m.triangles[t].layer;
}

bool reserveSection(PainterModel& m)
{
    if (m.sectionCount < m.sectionCapacity) return true;
    try {
        // The first growth makes 62 + 64 + 2 = 128 records and keeps the existing ones. The
        // capacity is raised only after this succeeds, so a failure leaves the count and the
        // capacity in agreement.
        m.sections.resize(size_t(m.sectionCapacity + SECTION_GROWTH + 2));
    } catch (const std::bad_alloc&) {
        showError("Failure in mem allocation for sections");
        return false;
    }
    m.sectionCapacity += SECTION_GROWTH;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Release

void releaseModel(PainterModel& m)
{
    // The files are unmapped while the model still holds their maps; the assignment below then
    // clears the pointers into them along with all the arrays.
    unmapFile(m.triangleMap);
    unmapFile(m.pointsMap);
    unmapFile(m.breaklineMap);
    m = PainterModel{};
}
