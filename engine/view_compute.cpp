#include "engine/view_compute.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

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

void transformPoints(ModelStore& store, const ViewState& v)
{
    const Mat43& m = v.viewMatrix;
    const int32_t n = storePointsUsed(store);
    const StorePoint* src = storePoints(store);
    TPoint* dst = storeTPoints(store);
    for (int32_t i = 0; i < n; ++i) {
        Vec3 p = TransformPoint({src[i].x, src[i].y, src[i].z}, m);
        dst[i].x = p.x;
        dst[i].y = p.y;
        dst[i].z = p.z;
        dst[i].clipCode = ComputeOutcode(p.x, p.y, p.z, v.zFar);
    }
}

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

// Sort key that orders doubles descending as unsigned integers
inline uint64_t descendingKey(double d)
{
    uint64_t b = std::bit_cast<uint64_t>(d);
    uint64_t asc = (b & 0x8000000000000000ull) ? ~b : b | 0x8000000000000000ull;
    return ~asc;
}

using SortItem = DepthSortItem;

// LSD radix sort by key, 11 bits a pass; passes where every key has the same digit are skipped.
void radixSort(std::vector<SortItem>& a, std::vector<SortItem>& tmp, size_t n)
{
    constexpr int kBits = 11, kBuckets = 1 << kBits;
    static thread_local uint32_t count[kBuckets];
    SortItem* from = a.data();
    SortItem* to = tmp.data();
    for (int shift = 0; shift < 64; shift += kBits) {
        std::memset(count, 0, sizeof count);
        for (size_t i = 0; i < n; ++i) ++count[(from[i].key >> shift) & (kBuckets - 1)];
        if (count[(from[0].key >> shift) & (kBuckets - 1)] == n) continue;
        uint32_t sum = 0;
        for (int b = 0; b < kBuckets; ++b) {
            uint32_t c = count[b];
            count[b] = sum;
            sum += c;
        }
        for (size_t i = 0; i < n; ++i) to[count[(from[i].key >> shift) & (kBuckets - 1)]++] = from[i];
        std::swap(from, to);
    }
    if (from != a.data()) std::memcpy(a.data(), from, n * sizeof(SortItem));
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
    size_t nVisible = 0;
    for (int32_t i = 0; i < nView; ++i) {
        ViewTriangle& t = vt[i];
        int32_t c[3];
        if (!cornerIndexes(t, pointsUsed, c)) continue;
        const TPoint &a = tp[c[0]], &b = tp[c[1]], &d = tp[c[2]];
        if (a.clipCode & b.clipCode & d.clipCode) continue;
        Vec3 p0{a.x, a.y, a.z}, p1{b.x, b.y, b.z}, p2{d.x, d.y, d.z};
        Vec3 n = Cross(p0 - p1, p0 - p2);
        if (!(Dot(n, p0) > 0)) continue;
        t.depth = a.z + b.z + d.z;
        t.clip = (a.clipCode | b.clipCode | d.clipCode) ? 1 : 0;
        items[nVisible++] = {descendingKey(t.depth), i};
    }
    if (nVisible > 1) radixSort(items, v.sortScratch, nVisible);
    int32_t* map = storeTriMap(store);
    for (size_t i = 0; i < nVisible; ++i) map[i] = items[i].ref;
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
