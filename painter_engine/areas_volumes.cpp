// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter_engine/areas_volumes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "painter_engine/painter_model.h"
#include "platform/core/trace.h"

namespace {

// Generation is refused when it would make this many levels or more.
constexpr int MAX_GENERATED_LEVELS = 2000;
// Levels closer than this are the same level.
constexpr double LEVEL_TOLERANCE = 0.001;
// A cut triangle flatter than this counts as soil without volume.
constexpr double MIN_CUT_HEIGHT = 0.0001;
// Level counts past this cannot be stepped through one by one in doubles.
constexpr double MAX_STEPS = 1e15;

// std::clock counts processor time by the standard, so the durations traced from it measure
// computing rather than waiting.
double clockMs() { return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC; }

// The integer part by trunc: a level past the range of a long long keeps its value.
double roundThousandths(double x) { return std::trunc(x * 1000 + 0.5) / 1000; }

// lo <= mid <= hi are the corner heights relative to the level.
inline void accumulateSorted(Slice& s, double a2, double f, double lo, double mid, double hi)
{
    // This test comes first, so a flat triangle lying exactly on the level counts as soil. The
    // height sum times a2 is six times the prism volume: with a2 = 2 and heights 1, 2, 3 it adds
    // 12, which a later sixth turns into 2, the area 1 times the mean height 2.
    if (lo >= 0) {
        s.areaSoil += a2;
        s.surfaceSoil += f * a2;
        s.volumeSoil += (lo + mid + hi) * a2;
        return;
    }
    // The heights are zero or negative here; subtracting their sum keeps the air volume positive.
    if (hi <= 0) {
        s.areaAir += a2;
        s.surfaceAir += f * a2;
        s.volumeAir -= (lo + mid + hi) * a2;
        return;
    }
    double d = hi - lo;
    // With the level between the corners, a tiny d would blow up the divisions below, so such a
    // triangle gets area but no volume.
    if (d < MIN_CUT_HEIGHT) {
        s.areaSoil += a2;
        s.surfaceSoil += f * a2;
        return;
    }
    // p and q split a2 where the level crosses the edge from lowest to highest corner; q is
    // negative and p - q equals a2.
    double p = hi * a2 / d;
    double q = lo * a2 / d;
    if (mid < 0) {  // one corner above the level
        // Heights -1, -1, 1 with a2 = 8 give p = 4, q = -4, r = -2 and sv = 2: a quarter of the
        // doubled area is soil, 6 is air. The volumes become 2 and 10, whose difference -8 is
        // again the height sum times a2. hi - mid cannot be zero, since hi is above the level and
        // mid below.
        double r = mid * p / (hi - mid);
        double sv = r + p;
        s.areaSoil += sv;
        s.surfaceSoil += f * sv;
        s.volumeSoil += hi * sv;
        s.areaAir -= (r + q);
        s.surfaceAir -= f * (r + q);
        s.volumeAir += r * mid + (lo + mid) * q;
    } else {  // one corner below the level
        // The mirrored case: heights -1, 1, 1 with a2 = 8 give r = 2 and t = -2, so soil gets area
        // 6 and volume 10, air gets 2 and 2. A middle corner exactly on the level also comes here,
        // with r = 0; lo is below zero, so the divisor is not.
        double r = q * mid / (lo - mid);
        double t = r + q;
        s.areaSoil += r + p;
        s.surfaceSoil += f * (r + p);
        s.volumeSoil += r * mid + (mid + hi) * p;
        s.areaAir -= t;
        s.surfaceAir -= f * t;
        s.volumeAir += t * lo;
    }
}

inline void sort3(double& a, double& b, double& c)
{
    // The first two exchanges bring the largest value to c, the third orders the remaining two.
    if (a > b) std::swap(a, b);
    if (b > c) std::swap(b, c);
    if (a > b) std::swap(a, b);
}

// A triangle whose corners can be read and whose plan area is positive.
inline bool measurable(const PainterModel& m, int32_t t)
{
    return triangleUsable(m, t) && verticesInRange(m, m.triangles[t]);
}

// Twice the plan area, positive for an anticlockwise triangle.
inline double twiceArea(const PointRecord& a, const PointRecord& b, const PointRecord& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace

// Replacing each region whole also drops its slices. The increment, the extra height and the
// generation flags of the table keep their values.
void resetRegions(RegionTable& r)
{
    for (int i = 0; i < 256; ++i) {
        LayerRegion& g = r.layers[i];
        g = LayerRegion{};
        char name[16];
        snprintf(name, sizeof name, "try%3.3d", i);
        g.name = name;
    }
    r.totalArea = 0;
}

void computeLayerAreas(RegionTable& r, PainterModel& m)
{
    // Only area and flag are cleared; a layer that gets no triangle keeps the level range of an
    // earlier run.
    for (LayerRegion& g : r.layers) {
        g.empty = 1;
        g.area = 0;
    }
    for (int32_t t = 0; t < m.nTriangles; ++t) {
        if (!measurable(m, t)) continue;
        const TriangleRecord& tr = m.triangles[t];
        const PointRecord& a = m.points[tr.vertex[0]];
        const PointRecord& b = m.points[tr.vertex[1]];
        const PointRecord& c = m.points[tr.vertex[2]];
        LayerRegion& g = r.layers[tr.layer];
        g.area += twiceArea(a, b, c);
        // The first triangle seeds both levels from a real corner; starting from 0 would pull the
        // range of a layer at 50 to 60 down to 0.
        if (g.empty) {
            g.lowestLevel = g.highestLevel = a.z;
            g.empty = 0;
        }
        for (double z : {a.z, b.z, c.z}) {
            if (z < g.lowestLevel) g.lowestLevel = z;
            if (z > g.highestLevel) g.highestLevel = z;
        }
    }
    r.totalArea = 0;
    for (LayerRegion& g : r.layers) {
        // The loop summed doubled areas, so each is halved once here, before it joins the total.
        g.area *= 0.5;
        r.totalArea += g.area;
    }
    m.areasChanged = false;
}

// sliceCount changes only when the table is made or lost; growing adds room, and a caller that
// fills an entry raises the count itself.
bool ensureSliceCapacity(LayerRegion& g, int n)
{
    try {
        if (g.sliceCapacity <= 0 || g.slices.empty()) {
            g.slices.assign(2, Slice{});
            g.slices[0].level = g.lowestLevel;
            g.slices[1].level = g.highestLevel;
            g.sliceCount = 2;
            g.sliceCapacity = 2;
        }
        // A request for 2 on a fresh table gives capacity 4 and 5 entries, one spare beyond the
        // capacity. New entries carry the lowest level until they are filled.
        if (n >= g.sliceCapacity) {
            g.sliceCapacity = n + 2;
            Slice fresh;
            fresh.level = g.lowestLevel;
            g.slices.resize(size_t(n) + 3, fresh);
        }
    } catch (const std::bad_alloc&) {
        // Count and capacity fall to zero with the storage, so loops over sliceCount find nothing
        // to read and a later request starts a new table.
        g.slices.clear();
        g.sliceCount = 0;
        g.sliceCapacity = 0;
        return false;
    }
    return true;
}

// Needs the level range from computeLayerAreas. Slices already in the table take part in the merge
// and stay unless they are duplicates or out of range.
void generateSlices(RegionTable& r, int layer)
{
    if (layer < 0 || layer > 255) return;
    LayerRegion& g = r.layers[layer];
    // The replacement is written back to the table, so it holds for the following layers and later
    // runs too.
    if (r.volumeIncrement <= 0.005) r.volumeIncrement = 1.0;
    double inc = r.volumeIncrement;
    double lo = g.lowestLevel;
    double top = g.highestLevel + r.extraHeight;

    auto append = [&](double level) {
        // The count is read before the capacity request, which may itself create the first two
        // slices. On a fresh layer it jumps from 0 to 2, and the new level then goes to index 2
        // instead of overwriting one of them.
        int n = g.sliceCount;
        if (!ensureSliceCapacity(g, n + 1)) return;
        if (g.sliceCount > n) {  // a fresh table starts with its lowest and highest slices
            n = g.sliceCount;
            if (!ensureSliceCapacity(g, n + 1)) return;
        }
        if (size_t(n) >= g.slices.size()) return;
        Slice s;
        s.level = level;
        g.slices[size_t(n)] = s;
        g.sliceCount = n + 1;
    };

    // beyond 2^53 steps the integer search below could not move; nothing would be generated anyway
    bool countable = std::fabs(lo / inc) < MAX_STEPS && std::fabs(top / inc) < MAX_STEPS;
    // An increment above 0.005 but below 0.01 is neither replaced nor used: no level is added,
    // though the existing slices are still sorted and tidied.
    if (!(inc < 0.01) && countable) {
        // i0 becomes the smallest whole number whose multiple of inc reaches lo, i1 the largest
        // whose multiple stays within top. The division can round across a whole number, so the
        // loops correct the estimate by the product itself.
        double i0 = std::ceil(lo / inc);
        while ((i0 - 1) * inc >= lo) i0 -= 1;
        while (i0 * inc < lo) i0 += 1;
        double i1 = std::floor(top / inc);
        while ((i1 + 1) * inc <= top) i1 += 1;
        while (i1 * inc > top) i1 -= 1;
        // The multiples from i0 to i1 plus the three fixed levels; when this reaches the limit not
        // even the fixed levels are added.
        double span = i1 - i0 + 4;
        if (span > 0 && span < MAX_GENERATED_LEVELS) {
            append(roundThousandths(lo));
            append(roundThousandths(g.highestLevel));
            append(roundThousandths(top));
            // Counting in whole thousandths avoids the drift of repeated addition: an increment of
            // 0.25 gives step 250, and i = 5 gives level 1.25.
            double step = std::floor(inc * 1000);
            for (double i = i0; i <= i1; i += 1) {
                double level = i * step / 1000;
                bool near = false;
                // The search covers slices that were there before as well, so repeated generation
                // does not pile up equal levels.
                for (int k = 0; k < g.sliceCount; ++k) {
                    if (std::fabs(g.slices[size_t(k)].level - level) < LEVEL_TOLERANCE) {
                        near = true;
                        break;
                    }
                }
                if (!near) append(level);
            }
        }
    }
    if (g.sliceCount <= 0) return;

    // adjacent exchanges: a stable ascending order
    std::stable_sort(g.slices.begin(), g.slices.begin() + g.sliceCount,
                     [](const Slice& a, const Slice& b) { return a.level < b.level; });

    // Compacts in place; kept never exceeds k, so no slice is overwritten before it has been read.
    int kept = 0;
    for (int k = 0; k < g.sliceCount; ++k) {
        double level = g.slices[size_t(k)].level;
        if (r.tidy && (level < lo - LEVEL_TOLERANCE || level > top + LEVEL_TOLERANCE)) continue;
        // The comparison is with the last slice kept, not the last one seen: of 0, 0.0006 and
        // 0.0012 the second goes and the third stays.
        if (kept > 0 && !(level - g.slices[size_t(kept) - 1].level >= LEVEL_TOLERANCE)) continue;
        g.slices[size_t(kept++)] = g.slices[size_t(k)];
    }
    while (kept > 0 && g.slices[size_t(kept) - 1].level > top) --kept;
    g.sliceCount = kept;
    // A selection equal to the count, one past the last slice, is allowed.
    if (g.selectedSlice > g.sliceCount) g.selectedSlice = g.sliceCount;
    if (g.selectedSlice < 0) g.selectedSlice = 0;
}

// Sorts its own copies, so the corners may come in any order. It adds to what s already holds;
// clearing and scaling are the caller's.
void accumulateSlice(Slice& s, double a2, double f, double z0, double z1, double z2)
{
    sort3(z0, z1, z2);
    accumulateSorted(s, a2, f, z0, z1, z2);
}

void computeVolumes(RegionTable& r, PainterModel& m)
{
    double start = clockMs();
    // Generation below relies on fresh level ranges and empty flags, so this has to come first.
    if (m.areasChanged) computeLayerAreas(r, m);

    if (r.generateRequest) {
        int total = 0;
        for (int L = 0; L < 256; ++L) {
            if (!r.layers[L].empty) generateSlices(r, L);
            total += r.layers[L].sliceCount;
        }
        traceLogf("\n %d Levels generated. %.2f seconds\n", total, (clockMs() - start) * 0.001);
        r.generateRequest = false;
    }

    for (LayerRegion& g : r.layers) {
        // The flag is raised again so that the triangle pass can spot the first triangle of each
        // layer; the sums restart at zero while the levels stay.
        g.empty = 1;
        for (int k = 0; k < g.sliceCount && size_t(k) < g.slices.size(); ++k) {
            double level = g.slices[size_t(k)].level;
            g.slices[size_t(k)] = Slice{};
            g.slices[size_t(k)].level = level;
        }
    }

    // Without a factor for every triangle all of them count as 1.0, and the surface areas then
    // equal the plan areas.
    const bool haveFactors = m.trySlopeFact.size() >= size_t(m.nTriangles);
    for (int32_t t = 0; t < m.nTriangles; ++t) {
        if (!measurable(m, t)) continue;
        const TriangleRecord& tr = m.triangles[t];
        const PointRecord& a = m.points[tr.vertex[0]];
        const PointRecord& b = m.points[tr.vertex[1]];
        const PointRecord& c = m.points[tr.vertex[2]];
        LayerRegion& g = r.layers[tr.layer];
        double a2 = twiceArea(a, b, c);
        double f = haveFactors ? m.trySlopeFact[size_t(t)] : 1.0;
        if (g.empty) {
            // Gives a layer without a table its lowest and highest slices before data() is taken
            // below. If memory fails the count is 0 and the layer is passed over.
            ensureSliceCapacity(g, g.sliceCount);
            g.empty = 0;
        }
        // subtracting one level keeps the order of the corners, so sort once
        double z0 = a.z, z1 = b.z, z2 = c.z;
        sort3(z0, z1, z2);
        Slice* s = g.slices.data();
        const int n = std::min<int>(g.sliceCount, int(g.slices.size()));
        for (int k = 0; k < n; ++k) {
            double h = s[k].level;
            accumulateSorted(s[k], a2, f, z0 - h, z1 - h, z2 - h);
        }
    }

    int total = 0;
    for (LayerRegion& g : r.layers) {
        if (g.empty) continue;
        const int n = std::min<int>(g.sliceCount, int(g.slices.size()));
        for (int k = 0; k < n; ++k) {
            Slice& s = g.slices[size_t(k)];
            // The sums hold twice the areas and six times the volumes; scaling once here saves
            // doing it for each triangle and level.
            s.areaAir *= 0.5;
            s.areaSoil *= 0.5;
            s.surfaceAir *= 0.5;
            s.surfaceSoil *= 0.5;
            s.volumeAir *= 1.0 / 6.0;
            s.volumeSoil *= 1.0 / 6.0;
        }
        total += n;
    }
    traceLogf("\nVolume calculations has taken %.2f seconds %d slices\n", (clockMs() - start) * 0.001, total);
    m.volumesChanged = false;
}

std::string formatSliceValue(double value)
{
    // Decimals shrink as values grow: 5.25 gives "5.250", 42.5 gives "42.50", 99.5 stays "99.5",
    // and 999.9 gives "999" because the conversion to long cuts the fraction. Negative values give
    // "0" like the tiny ones.
    char text[64];
    if (value <= 0.1)
        return "0";
    if (value < 10)
        snprintf(text, sizeof text, "%.3f", value);
    else if (value < 99)
        snprintf(text, sizeof text, "%.2f", value);
    else if (value < 999)
        snprintf(text, sizeof text, "%.1f", value);
    else if (value < 9.2e18)
        snprintf(text, sizeof text, "%ld", long(value));
    else
        snprintf(text, sizeof text, "%.0f", value);  // beyond a long: no fraction to drop
    return text;
}
