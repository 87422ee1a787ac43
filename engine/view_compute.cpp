// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/view_compute.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/parallel.h"
#include "engine/store_access.h"
#include "platform/core/trace.h"

void NormaliseCamera(Camera& cam)
{
    if (!std::isfinite(cam.bear)) cam.bear = 0;
    // one step for huge values, then the plain adjustment for what is left
    if (cam.bear >= 360 * 4 || cam.bear < -360 * 4) cam.bear = std::fmod(cam.bear, 360.0);
    while (cam.bear < 0) cam.bear += 360;
    while (cam.bear >= 360) cam.bear -= 360;
    if (cam.pitch < -90) cam.pitch = -90;
    if (cam.pitch > 90) cam.pitch = 90;
}

bool SameCamera(const Camera& a, const Camera& b)
{
    return a.eyeX == b.eyeX && a.eyeY == b.eyeY && a.eyeZ == b.eyeZ && a.bear == b.bear && a.pitch == b.pitch &&
           a.focal == b.focal && a.farPlane == b.farPlane && a.exag == b.exag;
}

namespace {

// Corners of a view triangle in tPoints; false when an index lies outside the points in use.
inline bool cornerIndexes(const ViewTriangle& t, int32_t pointsUsed, int32_t idx[3])
{
    for (int k = 0; k < 3; ++k) {
        const int32_t i = t.corner[k];
        if (i < 0 || i >= pointsUsed) return false;
        idx[k] = i;
    }
    return true;
}

// Leading 32 bits of a key that orders doubles descending as unsigned integers
inline uint32_t descendingKey(double d)
{
    uint64_t b = std::bit_cast<uint64_t>(d);
    uint64_t asc = (b & 0x8000000000000000ull) ? ~b : b | 0x8000000000000000ull;
    return uint32_t(~asc >> 32);
}

using SortItem = DepthSortItem;
using SortList = decltype(ViewState::sortItems);

// Views of fewer triangles than this a part are computed on one thread.
constexpr int32_t kTrianglesPerThread = 65536;
constexpr int kMaxParts = 8;

int partsFor(int64_t n) { return int(std::clamp<int64_t>(n / kTrianglesPerThread, 1, std::min(EngineThreads(), kMaxParts))); }

// LSD radix sort by key, 11 bits a pass, the parts of the list counted and moved on their own
// threads. Stable, so equal keys keep their order whatever the number of parts; a pass where
// every key has the same digit is skipped.
void radixSort(SortList& a, SortList& tmp, std::vector<uint32_t>& counts, size_t n)
{
    constexpr int kBits = 11, kBuckets = 1 << kBits;
    const int parts = partsFor(int64_t(n));
    if (counts.size() < size_t(parts) * kBuckets) counts.resize(size_t(parts) * kBuckets);  // parts x buckets
    SortItem* from = a.data();
    SortItem* to = tmp.data();
    auto slice = [&](int part, size_t& first, size_t& last) {
        first = n * size_t(part) / size_t(parts);
        last = n * size_t(part + 1) / size_t(parts);
    };
    for (int shift = 0; shift < 32; shift += kBits) {
        const uint32_t digit0 = (descendingKey(from[0].depth) >> shift) & (kBuckets - 1);
        ParallelFor(parts, [&](int part) {
            uint32_t* c = counts.data() + size_t(part) * kBuckets;
            std::fill(c, c + kBuckets, 0u);
            size_t first, last;
            slice(part, first, last);
            for (size_t i = first; i < last; ++i) ++c[(descendingKey(from[i].depth) >> shift) & (kBuckets - 1)];
        });
        uint64_t sameDigit = 0;
        for (int part = 0; part < parts; ++part) sameDigit += counts[size_t(part) * kBuckets + digit0];
        if (sameDigit == n) continue;
        // starting place of each part in each bucket: buckets in order, parts in order within
        uint32_t sum = 0;
        for (int b = 0; b < kBuckets; ++b)
            for (int part = 0; part < parts; ++part) {
                uint32_t& c = counts[size_t(part) * kBuckets + b];
                uint32_t k = c;
                c = sum;
                sum += k;
            }
        ParallelFor(parts, [&](int part) {
            uint32_t* c = counts.data() + size_t(part) * kBuckets;
            size_t first, last;
            slice(part, first, last);
            for (size_t i = first; i < last; ++i) to[c[(descendingKey(from[i].depth) >> shift) & (kBuckets - 1)]++] = from[i];
        });
        std::swap(from, to);
    }
    if (from != a.data()) std::memcpy(a.data(), from, n * sizeof(SortItem));
}

// The keys hold only the leading bits of the depth: order each run of equal keys by the exact
// depth, greatest first (runs are short, insertion sort).
void sortEqualKeys(SortItem* items, size_t n)
{
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        const uint32_t key = descendingKey(items[start].depth);
        while (end < n && descendingKey(items[end].depth) == key) ++end;
        for (size_t i = start + 1; i < end; ++i) {
            SortItem x = items[i];
            size_t j = i;
            while (j > start && items[j - 1].depth < x.depth) {
                items[j] = items[j - 1];
                --j;
            }
            items[j] = x;
        }
        start = end;
    }
}

// Drawing order: greater depth first, equal depths in view-triangle order. A type of its own,
// so that the sort calls it inline.
struct DrawnBefore {
    bool operator()(const SortItem& a, const SortItem& b) const
    {
        return a.depth > b.depth || (a.depth == b.depth && a.ref < b.ref);
    }
};
constexpr DrawnBefore drawnBefore;

// Orders a run of items by drawnBefore, whatever order they came in: insertion, which costs
// little on a long run nearly in order (as the triangles of one depth, coming block by block,
// mostly are), until it has moved items a few times the run's length; then the general sort.
void sortRun(SortItem* run, size_t len)
{
    const size_t budget = len > 32 ? 4 * len : SIZE_MAX;
    size_t moves = 0;
    for (size_t i = 1; i < len; ++i) {
        SortItem x = run[i];
        size_t j = i;
        for (; j > 0 && drawnBefore(x, run[j - 1]); --j) run[j] = run[j - 1];
        run[j] = x;
        moves += i - j;
        if (moves > budget) {
            std::sort(run, run + len, drawnBefore);
            return;
        }
    }
}

// Depth sort for finite depths in [lo, hi], lo < hi; the same order as radixSort followed by
// sortEqualKeys, as no visible triangle has the depth -0 (that needs all three corners at
// z = -0, behind the screen plane). Each depth gets a 24-bit key (kept in its item), the range
// cut into equal steps, the farthest first; the items are spread by the key's top 8 bits over
// the whole list, then each of those groups (small enough to stay in the cache) by up to 16 low
// bits, and each run of equal bits is ordered by depth, equal depths by view triangle, so the
// order the items come in does not matter. The items come in `parts` pieces, piece k at
// a + first[k] with size[k] items; the sorted list is left at a and its view triangles in map.
// Returns false (nothing done) when the range is too narrow to be scaled.
bool bucketSort(SortItem* a, SortItem* tmp, std::vector<uint32_t>& counts, const size_t* first, const size_t* size,
                int parts, double lo, double hi, int32_t* map)
{
    constexpr int kLowBits = 16, kGroups = 256, kLow = 1 << kLowBits;
    constexpr uint32_t kKeys = uint32_t(kGroups) << kLowBits;
    const double scale = double(kKeys - 1) / (hi - lo);
    if (!std::isfinite(scale) || !(scale > 0)) return false;
    // (d - lo) * scale never decreases as d grows, so the key never increases; the bounds held
    // by value (in registers, as the items' stores cannot change them), clamped without a branch
    auto keyOf = [lo, scale](double d) {
        double f = (d - lo) * scale;
        f = f > 0 ? f : 0;
        f = f < double(kKeys - 1) ? f : double(kKeys - 1);
        return kKeys - 1 - uint32_t(f);
    };
    // per part: the group counts, then its low-bit counts
    const size_t perPart = kGroups + kLow + 1;
    if (counts.size() < size_t(parts) * perPart + kGroups + 1) counts.resize(size_t(parts) * perPart + kGroups + 1);
    ParallelFor(parts, [&](int part) {
        uint32_t* c = counts.data() + size_t(part) * perPart;
        std::fill(c, c + kGroups, 0u);
        SortItem* in = a + first[part];
        for (size_t i = 0; i < size[part]; ++i) {
            in[i].key = keyOf(in[i].depth);
            ++c[in[i].key >> kLowBits];
        }
    });
    // starting place of each part in each group: groups in order, parts in order within
    uint32_t* groupStart = counts.data() + size_t(parts) * perPart;  // kGroups + 1 entries
    uint32_t sum = 0;
    for (int g = 0; g < kGroups; ++g) {
        groupStart[g] = sum;
        for (int part = 0; part < parts; ++part) {
            uint32_t& c = counts[size_t(part) * perPart + g];
            uint32_t k = c;
            c = sum;
            sum += k;
        }
    }
    groupStart[kGroups] = sum;
    ParallelFor(parts, [&](int part) {
        uint32_t* c = counts.data() + size_t(part) * perPart;
        const SortItem* in = a + first[part];
        for (size_t i = 0; i < size[part]; ++i) tmp[c[in[i].key >> kLowBits]++] = in[i];
    });
    // each group from tmp back into its place in a by the leading low bits, about two buckets an
    // item, each bucket ordered on its own, then the group's view triangles into the map while
    // still in the cache; parts take groups by their items
    const uint32_t total = sum;
    ParallelFor(parts, [&](int part) {
        uint32_t* place = counts.data() + size_t(part) * perPart + kGroups;  // kLow + 1 entries
        const uint32_t from = uint32_t(uint64_t(total) * part / parts), to = uint32_t(uint64_t(total) * (part + 1) / parts);
        for (int g = 0; g < kGroups; ++g) {
            const uint32_t start = groupStart[g], end = groupStart[g + 1];
            if (start < from || start >= to) continue;
            if (end - start < 2) {
                if (end > start) {
                    a[start] = tmp[start];
                    map[start] = a[start].ref;
                }
                continue;
            }
            int bits = 4;
            while (bits < kLowBits && (1u << bits) < 2 * (end - start)) ++bits;
            const int shift = kLowBits - bits, buckets = 1 << bits;
            std::fill(place, place + buckets + 1, 0u);
            for (uint32_t i = start; i < end; ++i) ++place[((tmp[i].key & (kLow - 1)) >> shift) + 1];
            for (int k = 0; k < buckets; ++k) place[k + 1] += place[k];
            for (uint32_t i = start; i < end; ++i) a[start + place[(tmp[i].key & (kLow - 1)) >> shift]++] = tmp[i];
            // place[k] is now where bucket k ends; buckets of one need nothing
            for (uint32_t i = start, k = 0; k < uint32_t(buckets); ++k) {
                uint32_t runEnd = start + place[k];
                if (runEnd - i > 1) sortRun(a + i, runEnd - i);
                i = runEnd;
            }
            for (uint32_t i = start; i < end; ++i) map[i] = a[i].ref;
        }
    });
    return true;
}

// What a point's transform needs: the view, and whether its screen position is kept too.
struct PointTransform {
    Mat43 m;
    double zFar;
    bool screen;  // the viewport is small enough for 16-bit screen positions
    const ViewState* view;
};

// Screen positions of points inside the view volume fit 16 bits up to this half size.
constexpr double kMaxScreenSemi = 16383;

// The transform of one point; one inside the view volume keeps its screen position, the one
// drawing would project it to (clamped only for the sake of a point that is not a number, which
// no visible triangle has).
inline void transformOne(const StorePoint* src, TPoint* dst, int32_t i, const PointTransform& t)
{
    Vec3 p = TransformPoint({src[i].x, src[i].y, src[i].z}, t.m);
    TPoint& d = dst[i];
    d.x = p.x;
    d.y = p.y;
    d.z = p.z;
    d.clipCode = ComputeOutcode(p.x, p.y, p.z, t.zFar);
    if (t.screen && d.clipCode == 0) {
        ScreenPoint sp = ProjectToScreen(p, *t.view);
        d.screenX = int16_t(std::clamp(sp.x, -32768, 32767));
        d.screenY = int16_t(std::clamp(sp.y, -32768, 32767));
    }
}

void transformRange(const StorePoint* src, TPoint* dst, int32_t first, int32_t last, const PointTransform& t)
{
    for (int32_t i = first; i < last; ++i) transformOne(src, dst, i, t);
}

// Sets what the points' transform needs, and in v the viewport their screen positions are for.
void setPointTransform(ViewState& v, PointTransform& t)
{
    t.m = v.viewMatrix;
    t.zFar = v.zFar;
    t.screen = v.semiWidth > 0 && v.semiWidth <= kMaxScreenSemi && v.semiHeight > 0 && v.semiHeight <= kMaxScreenSemi;
    v.screenSemiWidth = t.screen ? v.semiWidth : 0;
    v.screenSemiHeight = t.screen ? v.semiHeight : 0;
    t.view = &v;
}

void transformPoints(ModelStore& store, ViewState& v)
{
    PointTransform t;
    setPointTransform(v, t);
    const int32_t n = storePointsUsed(store);
    const StorePoint* src = storePoints(store);
    TPoint* dst = storeTPoints(store);
    const int parts = partsFor(n);
    ParallelFor(parts, [&](int part) {
        int32_t first = int32_t(int64_t(n) * part / parts), last = int32_t(int64_t(n) * (part + 1) / parts);
        transformRange(src, dst, first, last, t);
    });
}

}  // namespace

namespace {

// Depths of the visible triangles of one part: their range, and whether any is not finite.
struct DepthRange {
    double lo = INFINITY, hi = -INFINITY;
    bool nonFinite = false;
};

// The visibility test of view triangle i with its corners c: when it can be seen it gets its
// depth and clip flag and an item in out[n++].
inline void testTriangle(ViewTriangle& t, int32_t i, const int32_t c[3], const TPoint* tp, SortItem* out, size_t& n,
                         DepthRange& range)
{
    const TPoint &a = tp[c[0]], &b = tp[c[1]], &d = tp[c[2]];
    if (a.clipCode & b.clipCode & d.clipCode) return;
    Vec3 p0{a.x, a.y, a.z}, p1{b.x, b.y, b.z}, p2{d.x, d.y, d.z};
    Vec3 nrm = Cross(p0 - p1, p0 - p2);
    if (!(Dot(nrm, p0) > 0)) return;
    const double depth = a.z + b.z + d.z;
    t.clip = (a.clipCode | b.clipCode | d.clipCode) ? 1 : 0;
    out[n++] = {depth, i, 0};
    range.lo = std::min(range.lo, depth);
    range.hi = std::max(range.hi, depth);
    range.nonFinite |= !std::isfinite(depth);
}

// The same for a triangle outside the blocks, whose corners are checked first.
inline void testFromSource(ViewTriangle& t, int32_t i, const TPoint* tp, int32_t pointsUsed, SortItem* out, size_t& n,
                           DepthRange& range)
{
    int32_t c[3];
    if (!cornerIndexes(t, pointsUsed, c)) return;
    testTriangle(t, i, c, tp, out, n, range);
}

// Visibility of view triangles first .. last - 1; returns how many are visible.
size_t visibleRange(ViewTriangle* vt, const TPoint* tp, int32_t pointsUsed, int32_t first, int32_t last,
                    SortItem* out, DepthRange& range)
{
    size_t n = 0;
    for (int32_t i = first; i < last; ++i) testFromSource(vt[i], i, tp, pointsUsed, out, n, range);
    return n;
}

// ---- the blocks

// The blocks are usable when made for these view triangles and these model points.
bool blocksUsable(const ModelStore& store, int32_t nView)
{
    const ViewBlocks& vb = store.viewBlocks;
    return vb.madeFor != nullptr && vb.madeFor == storeViewTriangles(store) && vb.covered > 0 && vb.covered <= nView &&
           vb.modelPoints == store.modelPointsUsed && vb.modelPoints <= storePointsUsed(store);
}

// True when every point of the box lies beyond one of the planes of the view volume, so that
// every triangle in it has a clip bit all its corners share. Each plane's region is a set of
// half-spaces (a point beyond the right plane is not beyond the left one), so the eight corners
// decide for the whole box; the margin covers the rounding of any point's transform.
bool boxOutside(const ViewBlock& b, const Mat43& m, double zFar)
{
    const Vec3 rows[3] = {m.R0, m.R1, m.R2};
    Vec3 lo[3], hi[3];
    double size = std::fabs(m.T.x) + std::fabs(m.T.y) + std::fabs(m.T.z);
    for (int a = 0; a < 3; ++a) {
        lo[a] = rows[a] * b.lo[a];
        hi[a] = rows[a] * b.hi[a];
        const double r = std::fabs(rows[a].x) + std::fabs(rows[a].y) + std::fabs(rows[a].z);
        size += std::max(std::fabs(b.lo[a]), std::fabs(b.hi[a])) * r;
    }
    const double e = 1e-12 * size;
    bool left = true, right = true, bottom = true, top = true, nearPlane = true, farPlane = true;
    for (int k = 0; k < 8; ++k) {
        const Vec3 p = m.T + (k & 1 ? hi[0] : lo[0]) + (k & 2 ? hi[1] : lo[1]) + (k & 4 ? hi[2] : lo[2]);
        left &= p.x + p.z < -e;
        right &= p.x - p.z > e && p.x + p.z > e;
        bottom &= p.y + p.z < -e;
        top &= p.y - p.z > e && p.y + p.z > e;
        nearPlane &= p.z < 1 - e;
        farPlane &= p.z > zFar + e && p.z > 1 + e;
    }
    return left || right || bottom || top || nearPlane || farPlane;
}

// Keeps the blocks the view does not pass over, in block order, with where each one's items
// begin; returns the items the kept blocks may give.
size_t keepBlocks(const ViewBlocks& vb, ViewState& v)
{
    const size_t nBlocks = vb.blocks.size();
    if (v.keptBlocks.size() < nBlocks) {
        v.keptBlocks.resize(nBlocks);
        v.blockStart.resize(nBlocks);
        v.blockKept.resize(nBlocks);
    }
    size_t kept = 0, items = 0;
    for (size_t b = 0; b < nBlocks; ++b) {
        const bool keep = !boxOutside(vb.blocks[b], v.viewMatrix, v.zFar);
        v.blockKept[b] = keep;
        if (!keep) continue;
        v.keptBlocks[kept] = int32_t(b);
        v.blockStart[kept] = uint32_t(items);
        ++kept;
        items += size_t(vb.blocks[b].triangleCount);
    }
    v.keptBlocks.resize(kept);  // within the capacity: no allocation
    return items;
}

// Transforms the points the kept blocks use, the loose triangles' and the furniture's: each
// block its own points on the parts' threads, then on this thread the points a kept block
// shares with one passed over, the corners of the loose triangles and of those after the blocks,
// and the points after the model's.
void transformKept(ModelStore& store, ViewState& v)
{
    const ViewBlocks& vb = store.viewBlocks;
    PointTransform t;
    setPointTransform(v, t);
    const StorePoint* src = storePoints(store);
    TPoint* dst = storeTPoints(store);
    const int32_t* kept = v.keptBlocks.data();
    const int nKept = int(v.keptBlocks.size());
    const int parts = partsFor(int64_t(nKept) * 1024);
    ParallelFor(parts, [&](int part) {
        for (int k = nKept * part / parts; k < nKept * (part + 1) / parts; ++k) {
            const ViewBlock& b = vb.blocks[size_t(kept[k])];
            const int32_t* p = vb.points.data() + b.firstPoint;
            for (int32_t j = 0; j < b.ownPoints; ++j) {
                if (j + 16 < b.ownPoints) {
                    __builtin_prefetch(&src[p[j + 16]]);
                    __builtin_prefetch(&dst[p[j + 16]], 1);
                }
                transformOne(src, dst, p[j], t);
            }
        }
    });
    for (int k = 0; k < nKept; ++k) {
        const ViewBlock& b = vb.blocks[size_t(kept[k])];
        const SharedPoint* sp = vb.shared.data() + b.firstShared;
        for (int32_t j = 0; j < b.sharedPoints; ++j)
            if (!v.blockKept[size_t(sp[j].owner)]) transformOne(src, dst, sp[j].point, t);
    }
    const int32_t used = storePointsUsed(store);
    const ViewTriangle* vt = storeViewTriangles(store);
    auto corners = [&](const ViewTriangle& tri) {
        for (int k = 0; k < 3; ++k) {
            const int32_t i = tri.corner[k];
            if (i >= 0 && i < vb.modelPoints && i < used) transformOne(src, dst, i, t);
        }
    };
    for (int32_t i : vb.loose) corners(vt[i]);
    const int32_t nView = storeViewTriangleCount(store);
    for (int32_t i = vb.covered; i < nView; ++i) corners(vt[i]);
    transformRange(src, dst, vb.modelPoints, used, t);
}

// The visibility test over a block's triangles without a branch a triangle, the item written
// whatever the outcome and kept by counting it; then the kept ones get their depth and clip
// flag. Returns how many are visible.
size_t visibleInBlock(ViewTriangle* vt, const int32_t* tri, int32_t count, const TPoint* tp, SortItem* out,
                      DepthRange& range)
{
    size_t n = 0;
    double lo = range.lo, hi = range.hi;
    bool nonFinite = false;
    // the block's triangles lie in runs through the list: fetch a few ahead
    constexpr int32_t kAhead = 16;
    for (int32_t j = 0; j < count; ++j) {
        if (j + kAhead < count) __builtin_prefetch(&vt[tri[j + kAhead]]);
        const int32_t i = tri[j];
        const int32_t* c = vt[i].corner;
        const TPoint &a = tp[c[0]], &b = tp[c[1]], &d = tp[c[2]];
        Vec3 p0{a.x, a.y, a.z}, p1{b.x, b.y, b.z}, p2{d.x, d.y, d.z};
        Vec3 nrm = Cross(p0 - p1, p0 - p2);
        const bool seen = !(a.clipCode & b.clipCode & d.clipCode) & (Dot(nrm, p0) > 0);
        const double depth = a.z + b.z + d.z;
        out[n] = {depth, i, (a.clipCode | b.clipCode | d.clipCode) ? 1u : 0u};
        n += seen;
        lo = seen && depth < lo ? depth : lo;
        hi = seen && depth > hi ? depth : hi;
        nonFinite |= seen & !std::isfinite(depth);
    }
    for (size_t k = 0; k < n; ++k) {
        vt[out[k].ref].clip = uint8_t(out[k].key);
    }
    range.lo = lo;
    range.hi = hi;
    range.nonFinite |= nonFinite;
    return n;
}

// Visibility over the kept blocks, then the loose triangles and those after the blocks: the
// candidates in that order, part by part, each part writing its items where its first block's
// begin. Sets first and count of each part; returns the number of parts.
int visibleKept(ModelStore& store, ViewState& v, size_t blockItems, size_t* first, size_t* count, DepthRange* ranges)
{
    const ViewBlocks& vb = store.viewBlocks;
    ViewTriangle* vt = storeViewTriangles(store);
    const TPoint* tp = storeTPoints(store);
    const int32_t used = storePointsUsed(store);
    const int32_t nView = storeViewTriangleCount(store);
    const size_t rest = vb.loose.size() + size_t(nView - vb.covered);
    const size_t total = blockItems + rest;
    const int nKept = int(v.keptBlocks.size());
    SortItem* items = v.sortItems.data();
    const int parts = partsFor(int64_t(total));
    // part p takes the kept blocks that begin in its share of the candidates; the last the rest
    int cut[kMaxParts + 1];
    cut[0] = 0;
    for (int p = 1; p < parts; ++p) {
        const size_t at = total * size_t(p) / size_t(parts);
        int k = cut[p - 1];
        while (k < nKept && v.blockStart[size_t(k)] < at) ++k;
        cut[p] = k;
    }
    cut[parts] = nKept;
    ParallelFor(parts, [&](int part) {
        const size_t from = cut[part] < nKept ? v.blockStart[size_t(cut[part])] : blockItems;
        SortItem* out = items + from;
        size_t n = 0;
        DepthRange& range = ranges[part];
        for (int k = cut[part]; k < cut[part + 1]; ++k) {
            const ViewBlock& b = vb.blocks[size_t(v.keptBlocks[size_t(k)])];
            n += visibleInBlock(vt, vb.triangles.data() + b.firstTriangle, b.triangleCount, tp, out + n, range);
        }
        if (part + 1 == parts) {
            for (int32_t i : vb.loose) testFromSource(vt[i], i, tp, used, out, n, range);
            for (int32_t i = vb.covered; i < nView; ++i) testFromSource(vt[i], i, tp, used, out, n, range);
        }
        first[part] = from;
        count[part] = n;
    });
    return parts;
}

}  // namespace

bool MakeView(ModelStore& store, const Camera& cam, ViewState& v)
{
    const int32_t nView = storeViewTriangleCount(store);
    if (nView < 1 || storePointCount(store) < 1) return true;

    BuildViewMatrix(cam, v);
    const int32_t pointsUsed = storePointsUsed(store);
    const TPoint* tp = storeTPoints(store);
    ViewTriangle* vt = storeViewTriangles(store);
    SortList& items = v.sortItems;
    if (items.size() < size_t(nView)) {
        // a model too large for the memory left draws nothing rather than ending the program
        try {
            items.resize(nView);
            v.sortScratch.resize(nView);
        } catch (const std::bad_alloc&) {
            SortList().swap(items);
            SortList().swap(v.sortScratch);
            v.nVisible = 0;
            traceLogf("\nCalculate %d trys: no memory for the depth sort, nothing drawn", nView);
            return false;
        }
    }

    // each part writes its items where its triangles start, so the list is the same for any
    // number of parts; with blocks, the items come block by block, not in view-triangle order
    int parts;
    size_t first[kMaxParts] = {}, counts[kMaxParts] = {};
    DepthRange ranges[kMaxParts];
    const bool blocked = blocksUsable(store, nView);
    if (blocked) {
        const size_t blockItems = keepBlocks(store.viewBlocks, v);
        transformKept(store, v);
        parts = visibleKept(store, v, blockItems, first, counts, ranges);
    } else {
        transformPoints(store, v);
        parts = partsFor(nView);
        ParallelFor(parts, [&](int part) {
            int32_t from = int32_t(int64_t(nView) * part / parts), to = int32_t(int64_t(nView) * (part + 1) / parts);
            first[part] = size_t(from);
            counts[part] = visibleRange(vt, tp, pointsUsed, from, to, items.data() + from, ranges[part]);
        });
    }
    size_t nVisible = 0;
    DepthRange all = ranges[0];
    for (int part = 0; part < parts; ++part) {
        nVisible += counts[part];
        all.lo = std::min(all.lo, ranges[part].lo);
        all.hi = std::max(all.hi, ranges[part].hi);
        all.nonFinite |= ranges[part].nonFinite;
    }

    const bool finite = !all.nonFinite && std::isfinite(all.hi - all.lo);
    int32_t* map = storeTriMap(store);
    // the bucket sort orders equal depths by view triangle itself and fills the map; the other
    // ways need the parts closed up and in view-triangle order
    if (!(nVisible > 1 && finite && all.lo < all.hi &&
          bucketSort(items.data(), v.sortScratch.data(), v.sortCounts, first, counts, parts, all.lo, all.hi, map))) {
        size_t n = 0;
        for (int part = 0; part < parts; ++part) {
            std::memmove(items.data() + n, items.data() + first[part], counts[part] * sizeof(SortItem));
            n += counts[part];
        }
        if (blocked)
            std::sort(items.begin(), items.begin() + ptrdiff_t(nVisible),
                      [](const SortItem& a, const SortItem& b) { return a.ref < b.ref; });
        // a single depth other than zero (whose two signs sort apart): already in drawing order
        const bool oneDepth = finite && all.lo == all.hi && all.lo != 0;
        if (nVisible > 1 && !oneDepth) {
            radixSort(items, v.sortScratch, v.sortCounts, nVisible);
            sortEqualKeys(items.data(), nVisible);
        }
        const int mapParts = partsFor(int64_t(nVisible));
        ParallelFor(mapParts, [&](int part) {
            size_t first = nVisible * size_t(part) / size_t(mapParts), last = nVisible * size_t(part + 1) / size_t(mapParts);
            for (size_t i = first; i < last; ++i) map[i] = items[i].ref;
        });
    }
    v.nVisible = int(nVisible);
    traceLogf("\nCalculate %d trys %d visible", nView, v.nVisible);
    return true;
}

bool AnyTriangleOutside(ModelStore& store, const Camera& cam, ViewState& v)
{
    const int32_t nView = storeViewTriangleCount(store);
    if (nView < 1 || storePointCount(store) < 1) return false;
    BuildViewMatrix(cam, v);
    transformPoints(store, v);
    const int32_t pointsUsed = storePointsUsed(store);
    const TPoint* tp = storeTPoints(store);
    const ViewTriangle* vt = storeViewTriangles(store);
    for (int32_t i = 0; i < nView; ++i) {
        int32_t c[3];
        if (!cornerIndexes(vt[i], pointsUsed, c)) continue;
        if (tp[c[0]].clipCode & tp[c[1]].clipCode & tp[c[2]].clipCode) return true;
    }
    return false;
}
