// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/statistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/palette.h"
#include "engine/parallel.h"
#include "engine/store_access.h"
#include "engine/view_geometry.h"

namespace {

// Band of a value, clamped to the end bands (in double first: a huge value never reaches int).
int band(double v) { return int(std::clamp(std::floor(v), 0.0, double(kStatisticBands - 1))); }

// Tested before any sum is touched: a single NaN added to a total would spoil all the percentages.
bool finite(const Vec3 c[3])
{
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(c[k].x) || !std::isfinite(c[k].y) || !std::isfinite(c[k].z)) return false;
    return true;
}

}  // namespace

// Leaves `computed` as it is. Without this call, a run that counts no area would show the previous
// model's percentages.
void ClearStatistics(ModelStatistics& s)
{
    std::fill(std::begin(s.level), std::end(s.level), 0);
    std::fill(std::begin(s.slope), std::end(s.slope), 0);
    std::fill(std::begin(s.aspect), std::end(s.aspect), 0);
}

namespace {

// Areas of one slice of the view triangles.
struct SliceSums {
    // One per slice, so threads never add to the same numbers and need no lock.
    double total = 0, level[kStatisticBands] = {}, slope[kStatisticBands] = {}, aspect[kStatisticBands] = {};
};

// Slices of a fixed size, summed in order: the result does not depend on the number of threads.
constexpr int32_t kSliceTriangles = 65536;

void sumSlice(const ModelStore& store, const Mat43& light, double exag, double zmin, double levelScale, int32_t first,
              int32_t last, SliceSums& out)
{
    const ViewTriangle* vt = storeViewTriangles(store);
    for (int32_t i = first; i < last; ++i) {
        const ViewTriangle& t = vt[i];
        Vec3 c[3];
        if (t.isFurniture || !storeCorners(store, t, c) || !finite(c)) continue;
        Vec3 nl = TransformVector(Cross(c[0] - c[1], c[0] - c[2]), light);
        nl.z /= exag;
        const double m = Length(nl);
        // Twice the plan area, positive when anticlockwise: (0,0), (4,0), (0,3) gives 12 for an
        // area of 6. The factor cancels when the sums become percentages.
        const double a = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
        // Written as negated comparisons so that NaN is rejected too; m > 0 also guards the
        // division below, and the finite tests catch products that overflowed.
        if (!(m > 0) || !(a > 0) || !std::isfinite(m) || !std::isfinite(a)) continue;
        const double levelBand = ((c[0].z + c[1].z + c[2].z) / 3 - zmin) * levelScale;
        if (!std::isfinite(levelBand)) continue;
        // Added after the last rejection, and once to each of the three arrays, so that each array
        // sums to the same total.
        out.total += a;
        out.level[band(levelBand)] += a;
        const double u = nl.z / m;
        // u is the cosine of the slope, so the classes are equal steps of cosine, not of angle: u
        // = 1 gives class 0, and u = 0.8 gives 11 - floor(9.3) = 2.
        out.slope[u >= 0 ? band(11 - std::floor(11 * u + 0.5)) : 11] += a;
        out.aspect[twelveSectors(nl.x, nl.y) - 1] += a;
    }
}

}  // namespace

void ComputeStatistics(const ModelStore& store, const ViewSettings& settings, ModelStatistics& stats)
{
    // the light straight down: the normal's level part is its slope
    Mat43 light;
    // Both angles come to zero, so the normal keeps the model's axes, as twelveSectors needs, and
    // the user's light settings have no effect here.
    RotateZ(light, 0 * kDegToRad);
    RotateX(light, -(90 + -90.0) * kDegToRad);
    const double exag = settings.camera.exag;
    const double zmin = storeMinimum(store)[2], zmax = storeMaximum(store)[2];
    // The 0.1 keeps the scale finite for a level model. With levels 0 to 11.9 the scale is 1 and
    // the top falls in band 11.
    const double levelScale = kStatisticBands / (zmax + 0.1 - zmin);

    const int32_t n = storeViewTriangleCount(store);
    // Rounds up, so 65537 triangles make two slices; an empty model still gets one, which adds
    // nothing.
    const int32_t slices = std::max<int32_t>(1, (n + kSliceTriangles - 1) / kSliceTriangles);
    std::vector<SliceSums> sums(static_cast<size_t>(slices));
    const int parts = std::clamp<int>(slices, 1, EngineThreads());
    ParallelFor(parts, [&](int part) {
        // Consecutive parts meet without gap or overlap: 5 slices over 2 parts give 0..1 and 2..4.
        // The products are 64-bit so they cannot overflow.
        for (int32_t k = int32_t(int64_t(slices) * part / parts); k < int32_t(int64_t(slices) * (part + 1) / parts); ++k)
            sumSlice(store, light, exag, zmin, levelScale, k * kSliceTriangles,
                     int32_t(std::min<int64_t>(n, int64_t(k + 1) * kSliceTriangles)), sums[size_t(k)]);
    });
    SliceSums all;
    for (const SliceSums& s : sums) {
        all.total += s.total;
        for (int k = 0; k < kStatisticBands; ++k) {
            all.level[k] += s.level[k];
            all.slope[k] += s.slope[k];
            all.aspect[k] += s.aspect[k];
        }
    }
    if (all.total > 0) {
        const double per = 100 / all.total;
        for (int k = 0; k < kStatisticBands; ++k) {
            // Each share is rounded on its own, so an array need not add up to 100: three equal
            // shares give 33 each, 99 in all.
            stats.level[k] = int32_t(std::floor(per * all.level[k] + 0.5));
            stats.slope[k] = int32_t(std::floor(per * all.slope[k] + 0.5));
            stats.aspect[k] = int32_t(std::floor(per * all.aspect[k] + 0.5));
        }
    }
    stats.computed = true;
}
