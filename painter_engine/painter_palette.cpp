// SPDX-License-Identifier: GPL-3.0-or-later
// Index of this file: the fixed entries, the shaded schemes, brushes, the colour chart.
#include "painter_engine/painter_palette.h"
#include "platform/core/env.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>


namespace {

// Builds the 256-entry layer colour table and hands out brushes made from it. selectColourScheme
// fills the shaded entries, lays the fixed colours and any chosen pen colours over the table,
// packs it into the logical palette and marks the device palette stale. Brushes are made on first
// use and cached with the colour of that moment, so realisePalette has to follow a scheme change
// before the brush functions return the new colours. The colour chart does this itself and empties
// the caches again when it is done.
struct FixedEntry {
    uint8_t index, r, g, b;
};
// Layers 1..7 serve the system, 8..47 fixed colours, 48..63 a grey ramp, 244..255 extras.
constexpr FixedEntry fixedEntries[] = {
    {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},
    {4, 0, 0, 128},       {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},
    {8, 192, 236, 192},   {9, 166, 202, 240},   {10, 205, 139, 139},  {11, 205, 63, 139},
    {12, 255, 0, 139},    {13, 255, 169, 169},  {14, 255, 0, 0},      {15, 192, 0, 0},
    {16, 139, 0, 0},      {17, 255, 255, 169},  {18, 255, 255, 0},    {19, 192, 192, 0},
    {20, 139, 139, 0},    {21, 169, 255, 169},  {22, 0, 255, 0},      {23, 0, 192, 0},
    {24, 0, 139, 0},      {25, 0, 255, 139},    {26, 63, 205, 139},   {27, 139, 205, 139},
    {28, 139, 205, 63},   {29, 139, 255, 0},    {30, 169, 255, 255},  {31, 0, 255, 255},
    {32, 0, 192, 192},    {33, 0, 139, 139},    {34, 169, 169, 255},  {35, 0, 0, 255},
    {36, 0, 0, 192},      {37, 205, 139, 63},   {38, 139, 0, 255},    {39, 139, 63, 205},
    {40, 139, 139, 205},  {41, 63, 139, 205},   {42, 0, 139, 255},    {43, 255, 169, 255},
    {44, 255, 0, 255},    {45, 192, 0, 192},    {46, 139, 0, 139},    {47, 0, 0, 0},
    {48, 255, 255, 255},  {49, 243, 243, 243},  {50, 230, 230, 230},  {51, 216, 216, 216},
    {52, 201, 201, 201},  {53, 185, 185, 185},  {54, 169, 169, 169},  {55, 152, 152, 152},
    {56, 134, 134, 134},  {57, 115, 115, 115},  {58, 95, 95, 95},     {59, 75, 75, 75},
    {60, 55, 55, 55},     {61, 40, 40, 40},     {62, 25, 25, 25},     {63, 10, 10, 10},
    {244, 255, 139, 0},   {245, 205, 139, 63},  {246, 255, 251, 240}, {247, 80, 80, 84},
    {248, 64, 64, 64},    {249, 255, 0, 0},     {250, 0, 255, 0},     {251, 255, 255, 0},
    {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255},   {255, 255, 255, 255},
};
// Entries 0..63 and 244..255 make 64 + 12 = 76. The 12 * 15 = 180 shaded entries from SHADE_FIRST
// fill 64..243, so together they cover the table without overlap.
static_assert(std::size(fixedEntries) == 76);

constexpr int SHADE_FIRST = 64;
constexpr int GROUPS = 12;
constexpr int SHADES = 15;

// The shaded colour of group g at level v for one scheme.
Colour shade(const ColourScheme& s, int g, int v)
{
    if (s.allHues) {
        // a is three quarters of v and b seven eighths: v = 240 gives 180 and 210. The table then
        // walks round the hues by choosing which channels stay at full v.
        int a = 18 * v / 24, b = 21 * v / 24;
        const int table[GROUPS][3] = {{a, a, v}, {a, b, v}, {a, v, v}, {a, v, b}, {a, v, a}, {b, v, a},
                                      {v, v, a}, {v, b, a}, {v, a, a}, {v, a, b}, {v, a, v}, {b, a, v}};
        return rgb(table[g][0], table[g][1], table[g][2]);
    }
    if (s.red) {
        // u is the full drop from v, and the min keeps it from exceeding v, so w never goes
        // negative. At v = 255 u is 91: group 0 is (164,255,164), group 5 (240,255,164) and group
        // 11 (255,164,164), a run from green through yellow to red.
        int u = std::min(v, 4 * v / 12 + 6);
        auto w = [&](int j) { return v - j * u / 6; };
        if (g < 6) return rgb(w(6 - g), v, w(6));
        return rgb(v, w(g - 5), w(6));
    }
    // A fraction m/32 of v plus a small lift, held at v so that no side channel outshines the main
    // one. At v = 255, c19 is 153 and c29 is 235.
    auto c = [&](int m, int k) { return std::min(v, m * v / 32 + k); };
    const int c19 = c(19, 2), c21 = c(21, 2), c23 = c(23, 3), c25 = c(25, 3), c27 = c(27, 4), c29 = c(29, 4);
    // green: (first, v, second); blue swaps the last two
    const int table[GROUPS][2] = {{v, c19},   {c29, c19}, {c27, c19}, {c25, c19}, {c23, c19}, {c21, c19},
                                  {c19, c21}, {c19, c23}, {c19, c25}, {c19, c27}, {c19, c29}, {c19, v}};
    if (s.blue) return rgb(table[g][0], table[g][1], v);
    return rgb(table[g][0], v, table[g][1]);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Building the table

void selectColourScheme(LayerPalette& p)
{
    ColourScheme& s = p.scheme;
    // Grey is tested first and wins over the other scheme flags.
    if (s.grey) {
        for (int j = 0; j < GROUPS * SHADES; ++j) {
            // Falls from 255 at j = 0 to 2 at j = 179.
            int level = 255 - 255 * j / 180;
            p.layerColours[SHADE_FIRST + j] = rgb(level, level, level);
        }
    } else {
        // With no scheme chosen green becomes the default, and the choice is stored in the
        // palette's own scheme.
        if (!s.allHues && !s.red && !s.blue) s.green = true;
        for (int g = 0; g < GROUPS; ++g)
            for (int sh = 0; sh < SHADES; ++sh) p.layerColours[SHADE_FIRST + SHADES * g + sh] = shade(s, g, 255 - 15 * sh);
    }
    // The fixed entries are rewritten on every call, which restores layers that pen colours
    // covered earlier. The pens must come after them or they would be lost.
    for (const FixedEntry& f : fixedEntries) p.layerColours[f.index] = rgb(f.r, f.g, f.b);
    // the pen colours outlive every rebuild (scheme, start-up, language) while chosen
    if (s.file)
        for (size_t i = 0; i < p.penColours.size() && PEN_FIRST_LAYER + int(i) <= PEN_LAST_LAYER; ++i)
            p.layerColours[PEN_FIRST_LAYER + i] = p.penColours[i];

    uint8_t* lp = p.logicalPalette;
    lp[0] = 0x00, lp[1] = 0x03;  // version 0x300
    lp[2] = 0x00, lp[3] = 0x01;  // 256 entries
    // Four bytes an entry, red, green, blue and a zero flag byte, after the 4-byte header: 1028
    // bytes in all.
    for (int i = 0; i < 256; ++i) {
        lp[4 + 4 * i] = uint8_t(colourR(p.layerColours[i]));
        lp[5 + 4 * i] = uint8_t(colourG(p.layerColours[i]));
        lp[6 + 4 * i] = uint8_t(colourB(p.layerColours[i]));
        lp[7 + 4 * i] = 0;
    }
    p.devicePaletteValid = false;
}

bool readPenColours(const std::string& fileName, std::vector<Colour>& colours)
{
    // Cleared before the file is opened, so a failed open leaves an empty list and not the
    // previous pens.
    colours.clear();
    FILE* f = openForReading(fileName, "r");
    if (!f) return false;
    constexpr size_t MAX_PENS = PEN_LAST_LAYER - PEN_FIRST_LAYER + 1;
    char line[258];
    while (fgets(line, sizeof line, f)) {
        const char* comma = strchr(line, ',');
        if (!comma) continue;
        long a = 0, b = 0, r = 0, g = 0, bl = 0, e = 0;
        double w = 0;
        // Parsing starts after the first comma, and the first six numbers are required; the
        // seventh may be absent and is not used. "1,0,7,0.25,255,128,0,5" gives the colour
        // (255,128,0). Lines that do not fit are skipped.
        if (sscanf(comma + 1, "%ld,%ld,%lf,%ld,%ld,%ld, %ld", &a, &b, &w, &r, &g, &bl, &e) < 6) continue;
        // Limits each channel to 0..255, so 300 becomes 255 and -5 becomes 0.
        auto part = [](long v) { return int(std::clamp(v, 0L, 255L)); };
        Colour c = rgb(part(r), part(g), part(bl));
        // Once the list is full, each further pen overwrites the last place, which therefore ends
        // up with the colour of the final valid line.
        if (colours.size() < MAX_PENS) colours.push_back(c);
        else colours.back() = c;
    }
    fclose(f);
    return true;
}

void releaseLayerBrushes(LayerPalette& p)
{
    // A default Brush has the Null style, which the brush functions take to mean "not made yet".
    std::fill(std::begin(p.brushCache), std::end(p.brushCache), Brush{});
    std::fill(std::begin(p.hatchCache), std::end(p.hatchCache), Brush{});
}

void realisePalette(LayerPalette& p)
{
    // The cached brushes still carry the colours of the previous table, so they go at the same
    // moment.
    p.devicePaletteValid = true;
    releaseLayerBrushes(p);
}

// The mask keeps the index inside the table: 256 wraps to 0 and -1 to 255.
Colour layerColourRef(const LayerPalette& p, int layer) { return p.layerColours[layer & 255]; }

Brush solidLayerBrush(LayerPalette& p, int layer)
{
    Brush& b = p.brushCache[layer & 255];
    if (b.style == BrushStyle::Null) b = solidBrush(layerColourRef(p, layer));
    return b;
}

Brush hatchedLayerBrush(LayerPalette& p, int layer)
{
    Brush& b = p.hatchCache[layer & 255];
    if (b.style == BrushStyle::Null) b = hatchBrush(layerColourRef(p, layer));
    return b;
}

Brush layerFillBrush(LayerPalette& p, int layer)
{
    layer &= 255;
    // Hidden takes precedence over frozen: a layer that is both gets the empty brush, not the
    // hatched one.
    if (p.hidden[layer]) return Brush{};
    return p.frozen[layer] ? hatchedLayerBrush(p, layer) : solidLayerBrush(p, layer);
}

// ---------------------------------------------------------------------------------------------
// Colour chart

int colourChartSwatches(double scale, ChartSwatch* out, int capacity)
{
    int n = 0;
    auto add = [&](int col, int row, int layer) {
        // Counting goes on past `capacity` although nothing more is stored, so the result is the
        // number of swatches needed: 64 + 180 + 10 = 254. At scale 1 the swatch at column 2, row
        // 16 starts at (60,296) and carries layer 246; 19 by 15 in a 20 by 16 grid leaves a gap of
        // one unit.
        if (n < capacity)
            out[n] = {int((20 + 20 * col) * scale), int((40 + 16 * row) * scale), int(19 * scale), int(15 * scale), layer};
        ++n;
    };
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 16; ++col) add(col, row, 16 * row + col);
    for (int row = 4; row < 16; ++row)
        for (int col = 0; col < 15; ++col) add(col, row, 64 + 15 * (row - 4) + col);
    for (int col = 2; col < 12; ++col) add(col, 16, 244 + col);  // 244 and 245 are not painted
    return n;
}

void drawColourChart(Surface& s, LayerPalette& p, double scale)
{
    realisePalette(p);
    ChartSwatch sw[256];
    // The returned count may exceed the capacity given, so it is limited to the array before the
    // loop.
    int n = std::min(colourChartSwatches(scale, sw, 256), 256);
    for (int i = 0; i < n; ++i)
        drawRectangle(s, sw[i].left, sw[i].top, sw[i].left + sw[i].width, sw[i].top + sw[i].height,
                      solidLayerBrush(p, sw[i].layer), nullPen);
    drawRectangle(s, int(20 * scale), int(40 * scale), int(340 * scale), int(310 * scale), Brush{},
                  solidPen(rgb(0, 0, 0), 3));
    releaseLayerBrushes(p);
}
