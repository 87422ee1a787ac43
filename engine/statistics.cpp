#include "engine/statistics.h"

#include <algorithm>
#include <cmath>

#include "engine/palette.h"
#include "engine/store_access.h"
#include "engine/view_geometry.h"

namespace {

// Band of a value, clamped to the end bands (in double first: a huge value never reaches int).
int band(double v) { return int(std::clamp(std::floor(v), 0.0, double(kStatisticBands - 1))); }

bool finite(const Vec3 c[3])
{
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(c[k].x) || !std::isfinite(c[k].y) || !std::isfinite(c[k].z)) return false;
    return true;
}

}  // namespace

void ClearStatistics(ModelStatistics& s)
{
    std::fill(std::begin(s.level), std::end(s.level), 0);
    std::fill(std::begin(s.slope), std::end(s.slope), 0);
    std::fill(std::begin(s.aspect), std::end(s.aspect), 0);
}

void ComputeStatistics(const ModelStore& store, const ViewSettings& settings, ModelStatistics& stats)
{
    // the light straight down: the normal's level part is its slope
    Mat43 light;
    RotateZ(light, 0 * kDegToRad);
    RotateX(light, -(90 + -90.0) * kDegToRad);
    const double exag = settings.camera.exag;
    const double zmin = storeMinimum(store)[2], zmax = storeMaximum(store)[2];
    const double levelScale = kStatisticBands / (zmax + 0.1 - zmin);

    double total = 0, level[kStatisticBands] = {}, slope[kStatisticBands] = {}, aspect[kStatisticBands] = {};
    const ViewTriangle* vt = storeViewTriangles(store);
    const int32_t n = storeViewTriangleCount(store);
    for (int32_t i = 0; i < n; ++i) {
        const ViewTriangle& t = vt[i];
        Vec3 c[3];
        if (t.isFurniture || !storeCorners(store, t, c) || !finite(c)) continue;
        Vec3 nl = TransformVector(Cross(c[0] - c[1], c[0] - c[2]), light);
        nl.z /= exag;
        const double m = Length(nl);
        const double a = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
        if (!(m > 0) || !(a > 0) || !std::isfinite(m) || !std::isfinite(a)) continue;
        const double levelBand = ((c[0].z + c[1].z + c[2].z) / 3 - zmin) * levelScale;
        if (!std::isfinite(levelBand)) continue;
        total += a;
        level[band(levelBand)] += a;
        const double u = nl.z / m;
        slope[u >= 0 ? band(11 - std::floor(11 * u + 0.5)) : 11] += a;
        aspect[twelveSectors(nl.x, nl.y) - 1] += a;
    }
    if (total > 0) {
        const double per = 100 / total;
        for (int k = 0; k < kStatisticBands; ++k) {
            stats.level[k] = int32_t(std::floor(per * level[k] + 0.5));
            stats.slope[k] = int32_t(std::floor(per * slope[k] + 0.5));
            stats.aspect[k] = int32_t(std::floor(per * aspect[k] + 0.5));
        }
    }
    stats.computed = true;
}
