#include "engine/view_compute.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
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
    const TriangleRecord* src = t.source;
    if (!src) return false;
    for (int k = 0; k < 3; ++k) {
        int64_t i = int64_t(t.pointBase) + src->vertex[k];
        if (i < 0 || i >= pointsUsed) return false;
        idx[k] = int32_t(i);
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

// Views of fewer triangles than this a part are computed on one thread.
constexpr int32_t kTrianglesPerThread = 65536;
constexpr int kMaxParts = 8;

int partsFor(int64_t n) { return int(std::clamp<int64_t>(n / kTrianglesPerThread, 1, std::min(EngineThreads(), kMaxParts))); }

// LSD radix sort by key, 11 bits a pass, the parts of the list counted and moved on their own
// threads. Stable, so equal keys keep their order whatever the number of parts; a pass where
// every key has the same digit is skipped.
void radixSort(std::vector<SortItem>& a, std::vector<SortItem>& tmp, std::vector<uint32_t>& counts, size_t n)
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

// Drawing order: greater depth first, equal depths in view-triangle order.
inline bool drawnBefore(const SortItem& a, const SortItem& b)
{
    return a.depth > b.depth || (a.depth == b.depth && a.ref < b.ref);
}

// Orders a run that arrived in view-triangle order: insertion (stable) when short, else std::sort.
void sortRun(SortItem* run, size_t len)
{
    if (len > 32) {
        std::sort(run, run + len, drawnBefore);
        return;
    }
    for (size_t i = 1; i < len; ++i) {
        SortItem x = run[i];
        size_t j = i;
        for (; j > 0 && x.depth > run[j - 1].depth; --j) run[j] = run[j - 1];
        run[j] = x;
    }
}

// Depth sort for finite depths in [lo, hi], lo < hi; the same order as radixSort followed by
// sortEqualKeys, as no visible triangle has the depth -0 (that needs all three corners at
// z = -0, behind the screen plane). Each depth gets a 20-bit key (kept in its item), the range
// cut into equal steps, the farthest first; the items are spread by the key's top 8 bits over
// the whole list, then each of those groups (small enough to stay in the cache) by the low 12
// bits, and each run of equal keys is ordered by depth. Both spreads keep the order of arrival,
// which is view-triangle order. The items come in `parts` pieces, piece k at a + first[k] with
// size[k] items, in view-triangle order; the sorted list is left at a. Returns false (nothing
// done) when the range is too narrow to be scaled.
bool bucketSort(SortItem* a, SortItem* tmp, std::vector<uint32_t>& counts, const size_t* first, const size_t* size,
                int parts, double lo, double hi)
{
    constexpr int kLowBits = 12, kGroups = 256, kLow = 1 << kLowBits;
    constexpr uint32_t kKeys = uint32_t(kGroups) << kLowBits;
    const double scale = double(kKeys - 1) / (hi - lo);
    if (!std::isfinite(scale) || !(scale > 0)) return false;
    // (d - lo) * scale never decreases as d grows, so the key never increases
    auto keyOf = [&](double d) {
        double f = (d - lo) * scale;
        uint32_t k = f > 0 ? (f < double(kKeys - 1) ? uint32_t(f) : kKeys - 1) : 0;
        return kKeys - 1 - k;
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
    // each group from tmp back into its place in a by the low bits, then the runs of equal keys
    ParallelFor(parts, [&](int part) {
        uint32_t* place = counts.data() + size_t(part) * perPart + kGroups;  // kLow + 1 entries
        for (int g = kGroups * part / parts; g < kGroups * (part + 1) / parts; ++g) {
            const uint32_t start = groupStart[g], end = groupStart[g + 1];
            if (end - start < 2) {
                if (end > start) a[start] = tmp[start];
                continue;
            }
            std::fill(place, place + kLow + 1, 0u);
            for (uint32_t i = start; i < end; ++i) ++place[(tmp[i].key & (kLow - 1)) + 1];
            for (int k = 0; k < kLow; ++k) place[k + 1] += place[k];
            for (uint32_t i = start; i < end; ++i) a[start + place[tmp[i].key & (kLow - 1)]++] = tmp[i];
            // place[k] is now where key k ends; runs of one need nothing
            for (uint32_t i = start, k = 0; k < uint32_t(kLow); ++k) {
                uint32_t runEnd = start + place[k];
                if (runEnd - i > 1) sortRun(a + i, runEnd - i);
                i = runEnd;
            }
        }
    });
    return true;
}

void transformRange(const StorePoint* src, TPoint* dst, int32_t first, int32_t last, const Mat43& m, double zFar)
{
    for (int32_t i = first; i < last; ++i) {
        Vec3 p = TransformPoint({src[i].x, src[i].y, src[i].z}, m);
        dst[i].x = p.x;
        dst[i].y = p.y;
        dst[i].z = p.z;
        dst[i].clipCode = ComputeOutcode(p.x, p.y, p.z, zFar);
    }
}

void transformPoints(ModelStore& store, const ViewState& v)
{
    const Mat43& m = v.viewMatrix;
    const int32_t n = storePointsUsed(store);
    const StorePoint* src = storePoints(store);
    TPoint* dst = storeTPoints(store);
    const int parts = partsFor(n);
    ParallelFor(parts, [&](int part) {
        int32_t first = int32_t(int64_t(n) * part / parts), last = int32_t(int64_t(n) * (part + 1) / parts);
        transformRange(src, dst, first, last, m, v.zFar);
    });
}

}  // namespace

namespace {

// Depths of the visible triangles of one part: their range, and whether any is not finite.
struct DepthRange {
    double lo = INFINITY, hi = -INFINITY;
    bool nonFinite = false;
};

// Visibility of view triangles first .. last - 1: each visible one gets its depth and clip flag
// and an item in `out`; returns how many.
size_t visibleRange(ViewTriangle* vt, const TPoint* tp, int32_t pointsUsed, int32_t first, int32_t last,
                    SortItem* out, DepthRange& range)
{
    size_t n = 0;
    for (int32_t i = first; i < last; ++i) {
        ViewTriangle& t = vt[i];
        int32_t c[3];
        if (!cornerIndexes(t, pointsUsed, c)) continue;
        const TPoint &a = tp[c[0]], &b = tp[c[1]], &d = tp[c[2]];
        if (a.clipCode & b.clipCode & d.clipCode) continue;
        Vec3 p0{a.x, a.y, a.z}, p1{b.x, b.y, b.z}, p2{d.x, d.y, d.z};
        Vec3 nrm = Cross(p0 - p1, p0 - p2);
        if (!(Dot(nrm, p0) > 0)) continue;
        const double depth = a.z + b.z + d.z;
        t.depth = depth;
        t.clip = (a.clipCode | b.clipCode | d.clipCode) ? 1 : 0;
        out[n++] = {depth, i, 0};
        range.lo = std::min(range.lo, depth);
        range.hi = std::max(range.hi, depth);
        range.nonFinite |= !std::isfinite(depth);
    }
    return n;
}

}  // namespace

void MakeView(ModelStore& store, const Camera& cam, ViewState& v)
{
    const int32_t nView = storeViewTriangleCount(store);
    if (nView < 1 || storePointCount(store) < 1) return;

    BuildViewMatrix(cam, v);
    transformPoints(store, v);

    const int32_t pointsUsed = storePointsUsed(store);
    const TPoint* tp = storeTPoints(store);
    ViewTriangle* vt = storeViewTriangles(store);
    std::vector<SortItem>& items = v.sortItems;
    if (items.size() < size_t(nView)) {
        items.resize(nView);
        v.sortScratch.resize(nView);
    }

    // each part writes its items where its triangles start, so the list is the same for any
    // number of parts
    const int parts = partsFor(nView);
    size_t first[kMaxParts] = {}, counts[kMaxParts] = {};
    DepthRange ranges[kMaxParts];
    ParallelFor(parts, [&](int part) {
        int32_t from = int32_t(int64_t(nView) * part / parts), to = int32_t(int64_t(nView) * (part + 1) / parts);
        first[part] = size_t(from);
        counts[part] = visibleRange(vt, tp, pointsUsed, from, to, items.data() + from, ranges[part]);
    });
    size_t nVisible = 0;
    DepthRange all = ranges[0];
    for (int part = 0; part < parts; ++part) {
        nVisible += counts[part];
        all.lo = std::min(all.lo, ranges[part].lo);
        all.hi = std::max(all.hi, ranges[part].hi);
        all.nonFinite |= ranges[part].nonFinite;
    }

    const bool finite = !all.nonFinite && std::isfinite(all.hi - all.lo);
    // the bucket sort reads the parts where they are; the other ways need them closed up
    if (!(nVisible > 1 && finite && all.lo < all.hi &&
          bucketSort(items.data(), v.sortScratch.data(), v.sortCounts, first, counts, parts, all.lo, all.hi))) {
        size_t n = counts[0];
        for (int part = 1; part < parts; ++part) {
            std::memmove(items.data() + n, items.data() + first[part], counts[part] * sizeof(SortItem));
            n += counts[part];
        }
        // a single depth other than zero (whose two signs sort apart): already in drawing order
        const bool oneDepth = finite && all.lo == all.hi && all.lo != 0;
        if (nVisible > 1 && !oneDepth) {
            radixSort(items, v.sortScratch, v.sortCounts, nVisible);
            sortEqualKeys(items.data(), nVisible);
        }
    }
    int32_t* map = storeTriMap(store);
    const int mapParts = partsFor(int64_t(nVisible));
    ParallelFor(mapParts, [&](int part) {
        size_t first = nVisible * size_t(part) / size_t(mapParts), last = nVisible * size_t(part + 1) / size_t(mapParts);
        for (size_t i = first; i < last; ++i) map[i] = items[i].ref;
    });
    v.nVisible = int(nVisible);
    traceLogf("\nCalculate %d trys %d visible", nView, v.nVisible);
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
