// SPDX-License-Identifier: GPL-3.0-or-later
// Base colours and shading of the view triangles.
#include <algorithm>
#include <cmath>

#include "engine/palette.h"
#include "engine/store_access.h"
#include "engine/view_geometry.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"

namespace {

// Rounded tangents of 60 and 75 degrees: comparing one component with a multiple of the other
// finds the sector without an arctangent or a division by zero.
constexpr double kTan60 = 1.732;
constexpr double kTan75 = 3.732;
constexpr int kZeroAreaString = 2028;
constexpr StringEntry kEngineStrings[] = {{kZeroAreaString, "Warning: zero area triangle"}};

// Six bands by the angle from the north-south axis, east and west alike; south faces 5..10.
int sixBands(double nx, double ny)
{
    double ax = std::fabs(nx), ay = std::fabs(ny);
    int s;
    // The band edges lie at 15, 30, 45, 60 and 75 degrees from the axis. For (1, 2), 3.732 is not
    // below 2 and 1.732 does not reach 2, so the band is 2; for (1, -2) the mirroring below gives
    // 11 - 2 = 9.
    if (ax <= ay) s = kTan75 * ax < ay ? 1 : kTan60 * ax >= ay ? 3 : 2;
    else s = kTan75 * ay < ax ? 6 : kTan60 * ay >= ax ? 4 : 5;
    return ny < 0 ? 11 - s : s;
}

}  // namespace

// Returns 1..12, clockwise from north in 30-degree steps, for any input, so a caller may subtract
// 1 and use it as an index. Due north (0, 1) fails nx > 0 and lands in 12; a level normal (0, 0)
// lands in 8.
int twelveSectors(double nx, double ny)
{
    if (nx > 0 && ny > 0) return nx > kTan60 * ny ? 3 : kTan60 * nx >= ny ? 2 : 1;
    if (nx > 0) return nx > kTan60 * std::fabs(ny) ? 4 : kTan60 * nx >= std::fabs(ny) ? 5 : 6;
    // Both components are zero or negative here, so the comparisons run the other way: (-2, -1)
    // gives -1.732 > -2, sector 9.
    if (ny <= 0) return kTan60 * ny > nx ? 9 : kTan60 * nx <= ny ? 8 : 7;
    return std::fabs(nx) > kTan60 * ny ? 10 : kTan60 * std::fabs(nx) >= ny ? 11 : 12;
}

// Sets the colour bases that ComputeShading adds its light step to, so it has to run before it.
// None of them depends on the light. A triangle without usable corners keeps its old bases.
void ComputeBaseColours(ModelStore& store, const ViewSettings& s, int32_t first)
{
    const double zmin = storeMinimum(store)[2], zmax = storeMaximum(store)[2];
    const bool greyPalette = s.palette.grey || s.palette.penFile;
    const bool twelve = s.palette.all || s.palette.penFile;
    ViewTriangle* vt = storeViewTriangles(store);
    const int32_t n = storeViewTriangleCount(store);
    for (int32_t i = std::max(first, 0); i < n; ++i) {
        ViewTriangle& t = vt[i];
        Vec3 c[3];
        if (!storeCorners(store, t, c)) continue;
        int L = viewSource(store, t)->layer;
        // Layers 64..243 share a base in blocks of 15: layer 100 gives 64 + 15 * 2 = 94. Outside
        // 48..243 the base is left alone, as ComputeShading then uses the layer number itself.
        if (L >= 64 && L < 244) t.layerBase = uint8_t(64 + 15 * ((L - 64) / 15));
        else if (L >= 48 && L < 64) t.layerBase = 48;

        // The added 0.1 keeps the divisor above zero in a level model and the highest point inside
        // band 10. With levels 0 to 10.9, a mean of 5.5 falls in band 5, base 139.
        double band = std::floor(((c[0].z + c[1].z + c[2].z) / 3 - zmin) * 11 / (zmax + 0.1 - zmin));
        // out-of-range furniture wraps as an 8-bit value would; NaN gives group 0
        long long bandInt = std::isfinite(band) ? (long long)std::fmod(band, 256.0) : 0;
        t.heightBase = uint8_t(64 + 15 * bandInt);

        if (greyPalette) {
            t.aspectBase = 1;
            continue;
        }
        Vec3 nrm = Cross(c[0] - c[1], c[0] - c[2]);
        double m = Length(nrm);
        int sector = 0;
        // Zero-area and downward-facing triangles stay in sector 0, base 49, below the bases of
        // the real sectors, which start at 64.
        if (m > 0 && !(nrm.z / m < 0)) sector = twelve ? twelveSectors(nrm.x, nrm.y) : sixBands(nrm.x, nrm.y);
        t.aspectBase = uint8_t(49 + 15 * sector);
    }
}

int ComputeShading(ModelStore& store, const ViewSettings& s, const Palette& pal, int32_t first)
{
    Mat43 light;
    RotateZ(light, s.ltbear * kDegToRad);
    RotateX(light, -(90 + s.ltpitch) * kDegToRad);

    const bool penFile = s.palette.penFile;
    const bool greyPalette = s.palette.grey || penFile;
    const DisplaySwitches& sw = s.show;
    // k is the darkest step, reached when the light only grazes the face. 190 with the offset of
    // 64 used below ends at 254, inside eight bits.
    int k = penFile ? pal.nShades - 32 : sw.grey ? pal.nShades - 1 : greyPalette ? 190 : pal.nShades - 1;
    double h = k + 0.5;
    const double exag = s.camera.exag;

    ViewTriangle* vt = storeViewTriangles(store);
    const int32_t n = storeViewTriangleCount(store);
    int zeroArea = 0;
    for (int32_t i = std::max(first, 0); i < n; ++i) {
        ViewTriangle& t = vt[i];
        Vec3 c[3];
        if (!storeCorners(store, t, c)) {
            t.colour = 0;
            continue;
        }
        Vec3 nl = TransformVector(Cross(c[0] - c[1], c[0] - c[2]), light);
        // A larger exag shrinks the part of the normal along the light, so slopes shade as
        // steeper: (0, 3, 4) with exag 2 gives d = 2 / 3.61 = 0.55 instead of 0.8.
        nl.z /= exag;
        double m = Length(nl);
        if (m == 0) {
            t.colour = 0;
            ++zeroArea;
            continue;
        }
        double d = nl.z / m;
        if (!(d >= 0)) {  // faces away from the light, or not a number
            t.colour = 0;
            continue;
        }
        // Rounds to the nearest step, 0 when facing the light: with k = 14 and d = 0.5, floor(14.5
        // - 7) = 7.
        int step = int(std::floor(h - d * k));
        // The order of these tests decides which switch wins when several are on; with none on,
        // the colour stays as it was.
        if (sw.grey || greyPalette) {
            t.colour = uint8_t(step + (greyPalette ? 64 : 48));
        } else if (sw.aspect) {
            t.colour = uint8_t(t.aspectBase + step);
        } else if (sw.layer) {
            int L = viewSource(store, t)->layer;  // storeCorners found it
            t.colour = L >= 48 && L < 244 ? uint8_t(t.layerBase + int(std::floor(15.5 - 15 * d))) : uint8_t(L);
        } else if (sw.height) {
            t.colour = uint8_t(t.heightBase + step);
        }
    }
    if (zeroArea > 0) {
        addFallbackStrings(kEngineStrings, 1);
        showInfo("%s [%d]", moduleString(kZeroAreaString).c_str(), zeroArea);
    }
    storeMarkShadingComputed(store);
    return zeroArea;
}

// Fills in just the shade count, the one palette field the full version reads.
int ComputeShading(ModelStore& store, const ViewSettings& s)
{
    Palette pal;
    pal.nShades = ShadesOf(s.palette);
    return ComputeShading(store, s, pal);
}
