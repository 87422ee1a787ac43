// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/palette.h"

#include <algorithm>

namespace {

// Fills the 256-entry palette and makes brushes from it. BuildPalette writes the shades from entry
// 64, then the fixed tables, the density and the pen colours; later steps overwrite earlier ones,
// so their order matters. The coloured groups go through setGroups, which asks one of four hue
// functions for each channel. MakeBrushes reads the entries as they stand, so it has to follow a
// build.
struct Rgb {
    unsigned char r, g, b;
};

// Entries 0..47, written over every build
constexpr Rgb kFixedLow[48] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},     {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {192, 236, 192}, {166, 202, 240}, {205, 139, 139}, {205, 63, 139},
    {255, 0, 139},   {255, 169, 169}, {255, 0, 0},     {192, 0, 0},     {139, 0, 0},     {255, 255, 169},
    {255, 255, 0},   {192, 192, 0},   {139, 139, 0},   {169, 255, 169}, {0, 255, 0},     {0, 192, 0},
    {0, 139, 0},     {0, 255, 139},   {63, 205, 139},  {139, 205, 139}, {139, 205, 63},  {139, 255, 0},
    {169, 255, 255}, {0, 255, 255},   {0, 192, 192},   {0, 139, 139},   {169, 169, 255}, {0, 0, 255},
    {0, 0, 192},     {205, 139, 63},  {139, 0, 255},   {139, 63, 205},  {139, 139, 205}, {63, 139, 205},
    {0, 139, 255},   {255, 169, 255}, {255, 0, 255},   {192, 0, 192},   {139, 0, 139},   {0, 0, 0},
};
// Grey group 48..63, white to near black
constexpr unsigned char kGreyGroup[16] = {255, 243, 230, 216, 201, 185, 169, 152, 134, 115, 95, 75, 55, 40, 25, 10};
// Entries 244..255
constexpr Rgb kFixedHigh[12] = {
    {255, 139, 0}, {205, 139, 63}, {255, 251, 240}, {80, 80, 84},   {64, 64, 64},   {255, 0, 0},
    {0, 255, 0},   {255, 255, 0},  {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

constexpr int kGroups = 12;
constexpr int kShades = 15;

// Runs from 255 at i = 0 through 240 at i = 1 to 32 at i = 14, so the last shade is still above
// black.
int shadeValue(int i) { return 255 - i * 255 / 16; }

void setGroups(Palette& pal, int (*colour)(int group, int v, int rgbIndex))
{
    for (int g = 0; g < kGroups; ++g)
        for (int i = 0; i < kShades; ++i) {
            int v = shadeValue(i);
            pal.entry[kGroupFirst + kShades * g + i] = rgb(colour(g, v, 0), colour(g, v, 1), colour(g, v, 2));
        }
}

// Groups as (R, G, B) picked from a small set of derived values; each table row names the
// derived value of each channel.
int allHues(int g, int v, int c)
{
    // 0: v, 1: a, 2: b
    static constexpr unsigned char t[kGroups][3] = {{1, 1, 0}, {1, 2, 0}, {1, 0, 0}, {1, 0, 2}, {1, 0, 1}, {2, 0, 1},
                                                    {0, 0, 1}, {0, 2, 1}, {0, 1, 1}, {0, 1, 2}, {0, 1, 0}, {2, 1, 0}};
    // For v = 255 these are 255, 191 and 223, so group 0, row {1, 1, 0}, starts at (191, 191,
    // 255).
    int vals[3] = {v, v * 18 / 24, v * 21 / 24};
    return vals[t[g][c]];
}

int redHues(int g, int v, int c)
{
    // 0: v, k: s_k
    static constexpr unsigned char t[kGroups][3] = {{6, 0, 6}, {5, 0, 6}, {4, 0, 6}, {3, 0, 6}, {2, 0, 6}, {1, 0, 6},
                                                    {0, 1, 6}, {0, 2, 6}, {0, 3, 6}, {0, 4, 6}, {0, 5, 6}, {0, 6, 6}};
    // w is the full drop and k takes k sixths of it: v = 255 gives w = 91, so k = 3 yields 210 and
    // k = 6 yields 164. The min keeps small v from going negative.
    int w = std::min(v, v * 4 / 12 + 6);
    int k = t[g][c];
    return k == 0 ? v : v - (w * k) / 6;
}

int tValue(int v, int k)
{
    // t1..t6: min(v, v * num / 32 + add)
    static constexpr int num[7] = {0, 19, 21, 23, 25, 27, 29};
    static constexpr int add[7] = {0, 2, 2, 3, 3, 4, 4};
    // The cap matters for dark shades, where the added constant can pass v: v = 32 with k = 6
    // gives 29 + 4 = 33, cut to 32.
    return k == 0 ? v : std::min(v, v * num[k] / 32 + add[k]);
}

int greenHues(int g, int v, int c)
{
    // Green stays at v in every group, while red steps down to t1 by group 6 and blue then climbs
    // to v by group 11.
    static constexpr unsigned char t[kGroups][3] = {{0, 0, 1}, {6, 0, 1}, {5, 0, 1}, {4, 0, 1}, {3, 0, 1}, {2, 0, 1},
                                                    {1, 0, 2}, {1, 0, 3}, {1, 0, 4}, {1, 0, 5}, {1, 0, 6}, {1, 0, 0}};
    return tValue(v, t[g][c]);
}

int blueHues(int g, int v, int c)
{
    static constexpr unsigned char t[kGroups][3] = {{0, 1, 0}, {6, 1, 0}, {5, 1, 0}, {4, 1, 0}, {3, 1, 0}, {2, 1, 0},
                                                    {1, 2, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 0}, {1, 6, 0}, {1, 0, 0}};
    return tValue(v, t[g][c]);
}

}  // namespace

int ShadesOf(const PaletteChoice& p) { return p.grey || p.penFile ? 192 : kShades; }

double ClampColourDensity(double density)
{
    if (!(density >= 0.1)) return 0.1;  // NaN too
    return std::min(density, 10.0);
}

void BuildPalette(ViewSettings& s, Palette& pal)
{
    const PaletteChoice& p = s.palette;
    if (p.grey || p.penFile) {
        for (int k = 0; k < 256 - kGroupFirst; ++k) {
            // k = 179 gives 2 and k = 180 gives 0; later steps would be negative without the max.
            int q = std::max(0, 255 - k * 255 / 180);
            pal.entry[kGroupFirst + k] = rgb(q, q, q);
        }
        pal.nShades = ShadesOf(p);
    } else {
        setGroups(pal, p.all ? allHues : p.red ? redHues : p.blue ? blueHues : greenHues);
        pal.nShades = ShadesOf(p);
    }

    for (int i = 0; i < 48; ++i) pal.entry[i] = rgb(kFixedLow[i].r, kFixedLow[i].g, kFixedLow[i].b);
    for (int i = 0; i < 16; ++i) pal.entry[kGreyGroupFirst + i] = rgb(kGreyGroup[i], kGreyGroup[i], kGreyGroup[i]);
    for (int i = 0; i < 12; ++i)
        pal.entry[kFixedTopFirst + i] = rgb(kFixedHigh[i].r, kFixedHigh[i].g, kFixedHigh[i].b);

    s.colourDensity = ClampColourDensity(s.colourDensity);
    double density = s.colourDensity;
    // Scales the distance from white: q = 200 becomes 145 at density 2 and 228 at 0.5, while 255
    // stays 255.
    auto deepen = [density](int q) { return 255 - std::min(255, int((255 - q) * density)); };
    for (int i = 8; i < 256; ++i) {
        Colour c = pal.entry[i];
        // Black is skipped because a density below 1 would lighten it: 0.5 would turn 0 into 128.
        if (c == 0) continue;
        pal.entry[i] = rgb(deepen(colourR(c)), deepen(colourG(c)), deepen(colourB(c)));
    }
    // after the density: the pens are drawn in the colours the file gives; nShades stays 192 so
    // the shading keeps its grey ramp from entry 64
    if (p.penFile) {
        // At most 253 colours fit; a shorter list leaves the remaining entries as built.
        const size_t n = std::min(pal.pens.size(), size_t(kPenLast - kPenFirst + 1));
        for (size_t i = 0; i < n; ++i) pal.entry[kPenFirst + i] = pal.pens[i];
    }
    pal.recreate = true;
}

void MakeBrushes(const Palette& pal, Brush brushes[256])
{
    for (int i = 0; i < 256; ++i) brushes[i] = solidBrush(pal.entry[i]);
}
