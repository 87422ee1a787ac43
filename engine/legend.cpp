// SPDX-License-Identifier: GPL-3.0-or-later
// Legend: swatches, frame and ticks, slope scale, texts and level ranges, aspect wheel, north
// arrow; then the printed page around it.
#include "engine/legend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/draw_context.h"
#include "platform/core/strings.h"

namespace {

// Draws the legend in its own fixed unit grid, and a printed page that centres it. Place turns
// units into pixels, and the small helpers for swatches, lines and texts go through it, so one
// scale and one origin move the whole drawing. DrawLegend adds the fallback strings, then paints
// swatches, frame, slope scale, model texts and aspect wheel in that order, later parts lying over
// earlier ones. DrawLegendPage works out the scale and origin from the paper size and calls
// DrawLegend between the page background and the outline.
constexpr int kTextUnits = 13;
constexpr double kMarginMm = 10;
constexpr int kPageBrush = 2;

enum LegendString { FLAT = 2034, EXAGGERATION = 2031, POINTS = 2032, TRIANGLES = 2033, LEVEL_RANGE = 2036,
                    PERCENT = 2037 };
constexpr StringEntry kLegendStrings[] = {
    {EXAGGERATION, "vertical exaggeration"}, {POINTS, "points"},        {TRIANGLES, "triangles"},
    {FLAT, "flat"},                          {LEVEL_RANGE, "Level Range"}, {PERCENT, "percent"},
};

// Legend units to surface pixels.
struct Place {
    double scale;
    int left, top;
    int x(double u) const { return left + int(std::floor(u * scale)); }
    int y(double u) const { return top + int(std::floor(u * scale)); }
    int size(double u) const { return std::max(1, int(std::floor(u * scale))); }
};

// Both corners are converted from units, not corner plus pixel size, so rounding errors do not add
// up along a row.
void swatch(Surface& s, const Place& p, int x, int y, int w, int h, Colour c)
{
    drawRectangle(s, p.x(x), p.y(y), p.x(x + w), p.y(y + h), solidBrush(c), nullPen);
}

void line(Surface& s, const Place& p, double x0, double y0, double x1, double y1, const Pen& pen)
{
    drawLine(s, p.x(x0), p.y(y0), p.x(x1), p.y(y1), pen);
}

// Horizontal placing of a text against its point: left edge, or right edge there.
enum class Align { Left, Right };

void text(Surface& s, const Place& p, double x, double y, const std::string& t, Align a, Colour c)
{
    const int h = p.size(kTextUnits);
    int px = p.x(x);
    // The text is drawn from its left edge, so right alignment needs its width measured at the
    // same height it is drawn with.
    if (a == Align::Right) px -= textExtent(t, h).x;
    drawText(s, px, p.y(y), t, h, c);
}

std::string percent(int32_t v)
{
    char b[32];
    snprintf(b, sizeof b, " %ld %%", long(v));
    return b;
}

void swatches(Surface& s, const Place& p, const Palette& pal)
{
    struct Row {
        int first, count, y;
    };
    static constexpr Row kRows[] = {{0, 16, 334}, {16, 16, 318}, {32, 16, 302}, {246, 10, 286}};
    for (const Row& r : kRows)
        for (int i = 0; i < r.count; ++i) swatch(s, p, 436 + 15 * i, r.y, 14, 16, pal.entry[r.first + i]);
    for (int k = 0; k < 16; ++k) swatch(s, p, 160 + 15 * k, 19, 14, 20, pal.entry[kGreyGroupFirst + k]);
    // Group 0 is the lowest row (y = 271) and group 11 the highest (y = 40), so levels rise
    // upwards. The row formula must agree with the one in modelTexts. The swatch at x = 3 repeats
    // the group's first shade.
    for (int g = 0; g < 12; ++g) {
        const int y = (11 - g) * 21 + 40, first = kGroupFirst + 15 * g;
        swatch(s, p, 3, y, 14, 20, pal.entry[first]);
        for (int k = 0; k < 15; ++k) swatch(s, p, 160 + 15 * k, y, 14, 20, pal.entry[first + k]);
    }
}

void frame(Surface& s, const Place& p, Colour black)
{
    const Pen wide = solidPen(black, p.size(3)), pen = solidPen(black, p.size(2));
    line(s, p, 3, 40, 400, 40, wide);
    line(s, p, 3, 290, 400, 290, wide);
    line(s, p, 3, 290, 3, 40, wide);
    line(s, p, 18, 290, 18, 40, pen);
    line(s, p, 110, 290, 110, 40, pen);
    // Lines at 160, 220, 280, 340 and 400: each column spans four swatches of 15 units.
    for (int i = 0; i < 5; ++i) line(s, p, 160 + 60 * i, 19, 160 + 60 * i, 294, pen);
    line(s, p, 160, 19, 400, 19, pen);
}

void slopeScale(Surface& s, const Place& p, const LegendInputs& in, Colour black)
{
    const double exag = in.settings.camera.exag;
    for (int k = 0; k < 4; ++k) {
        const double x = 216 + 60 * k;
        if (k == 0) {
            text(s, p, x, 6, moduleString(FLAT), Align::Right, black);
        } else {
            // t is the sine of a slope angle, with the exaggeration divided out, and t / sqrt(1 -
            // t * t) its tangent. With exag 1 the labels are 25.82 %, 57.74 % and 113 %.
            const double t = 0.25 * k / exag;
            // No label where t reaches 1, as the root would be zero or undefined: with exag 0.5
            // that happens from k = 2. The percentage below is still drawn.
            if (1 - t * t > 0) {
                const double grade = 100 * t / std::sqrt(1 - t * t);
                char b[64];
                if (grade < 100) snprintf(b, sizeof b, "%.2f %%", grade);
                else snprintf(b, sizeof b, "%ld %%", long(std::min(grade, 1e15)));
                text(s, p, x, 6, b, Align::Right, black);
            }
        }
        text(s, p, x, 302, percent(in.statistics.slope[k]), Align::Right, black);
    }
}

void modelTexts(Surface& s, const Place& p, const LegendInputs& in, Colour black)
{
    const ModelStore& st = in.store;
    char b[1024];
    // A long model path is cut to the buffer, which can also drop the counts after it.
    snprintf(b, sizeof b, "File: %s [%d %s, %d %s]", st.modelPath.c_str(), st.nPoints, moduleString(POINTS).c_str(),
             st.nTriangles, moduleString(TRIANGLES).c_str());
    text(s, p, 10, 320, b, Align::Left, black);
    snprintf(b, sizeof b, "%.3f %s", in.settings.camera.exag, moduleString(EXAGGERATION).c_str());
    text(s, p, 10, 302, b, Align::Left, black);

    text(s, p, 106, 6, moduleString(LEVEL_RANGE), Align::Right, black);
    text(s, p, 156, 6, moduleString(PERCENT), Align::Right, black);
    // The 0.1 added at each end keeps the step above zero for a level model. Levels 10 to 20 give
    // base 9.9 and step 0.85, so the first range is 9.90 to 10.75 and the last 19.25 to 20.10.
    const double base = st.minimum[2] - 0.1, step = (st.maximum[2] + 0.1 - base) / 12;
    for (int k = 0; k < 12; ++k) {
        // Four units below the top of the group's swatch: k = 0 gives 275 beside the swatch at
        // 271.
        const double y = (12 - k) * 21 + 23;
        snprintf(b, sizeof b, "%.2f to %.2f", base + k * step, base + (k + 1) * step);
        text(s, p, 106, y, b, Align::Right, black);
        text(s, p, 156, y, percent(in.statistics.level[k]), Align::Right, black);
    }
}

constexpr double kWheelX = 542, kWheelY = 166;

// Surface y grows downwards, so degrees run clockwise from the right: -90 is straight up, 90
// straight down.
IPoint onWheel(const Place& p, double radius, double degrees)
{
    const double a = degrees * kPi / 180;
    return {p.x(kWheelX + radius * std::cos(a)), p.y(kWheelY + radius * std::sin(a))};
}

// The arcs are approximated by straight edges. Neighbouring sectors compute their shared corners
// from equal radii and angles, so they meet without gaps.
void sector(Surface& s, const Place& p, double inner, double outer, double from, double to, Colour c)
{
    const IPoint q[4] = {onWheel(p, inner, from), onWheel(p, outer, from), onWheel(p, outer, to),
                         onWheel(p, inner, to)};
    fillPolygon(s, q, 4, solidBrush(c), nullPen);
}

void aspectWheel(Surface& s, const Place& p, const LegendInputs& in, Colour black)
{
    const bool twelve = in.settings.palette.all || in.settings.palette.penFile;
    for (int i = kGroupFirst; i < kFixedTopFirst; ++i) {
        // The first shade of a group lies outermost (radius 96 to 102), the fifteenth innermost
        // (12 to 18), which leaves the centre open.
        const int g = (i - kGroupFirst) / 15, r = 16 - (i - kGroupFirst) % 15;
        const double inner = 6.0 * r, outer = 6.0 * (r + 1);
        const Colour c = in.palette.entry[i];
        if (twelve) {
            // Twelve sectors of 30 degrees, clockwise from the top: group 0 covers -90 to -60.
            sector(s, p, inner, outer, (g - 3) * 30.0, (g - 2) * 30.0, c);
        } else {
            // Otherwise each group appears twice, mirrored about the vertical axis. Group 0 covers
            // -90 to -75 and 255 to 270, both touching the top; group 11 meets itself at the
            // bottom.
            sector(s, p, inner, outer, (g - 6) * 15.0, (g - 5) * 15.0, c);
            sector(s, p, inner, outer, (17 - g) * 15.0, (18 - g) * 15.0, c);
        }
    }
    const int h = p.size(kTextUnits);
    for (int k = 0; k < 12; ++k) {
        const std::string t = percent(in.statistics.aspect[k]);
        // The angle is the middle of a 30-degree sector, -75 for k = 0, and radius 104 is just
        // outside the wheel.
        const IPoint at = onWheel(p, 104, (k - 2.5) * 30);
        const IPoint size = textExtent(t, h);
        // Texts on the right half start at their point and those on the left end there; the upper
        // half sits above it, so the texts grow away from the wheel.
        const int x = k <= 5 ? at.x : at.x - size.x;
        const int y = k < 3 || k > 8 ? at.y - size.y : at.y;
        drawText(s, x, y, t, h, black);
    }
    // north arrow; its bar and head keep their pixel sizes at any scale
    const Pen pen = solidPen(black, p.size(2));
    const int cx = p.x(kWheelX), cy = p.y(kWheelY), tip = p.y(38);
    drawLine(s, cx - 8, cy, cx + 8, cy, pen);
    drawLine(s, cx, cy, cx, tip, pen);
    drawLine(s, cx - 8, tip + 24, cx, tip, pen);
    drawLine(s, cx, tip, cx + 8, tip + 24, pen);
}

}  // namespace

void DrawLegend(Surface& surface, const LegendInputs& in, double scale, int left, int top)
{
    addFallbackStrings(kLegendStrings, int(std::size(kLegendStrings)));
    // The negated test also catches NaN, which would otherwise reach the conversions to int in
    // Place.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    const Place p{scale, left, top};
    const Colour black = colourFromSetting(in.settings.pens.black);
    swatches(surface, p, in.palette);
    frame(surface, p, black);
    slopeScale(surface, p, in, black);
    modelTexts(surface, p, in, black);
    aspectWheel(surface, p, in, black);
}

double DrawLegendPage(Surface& page, int widthMm, int heightMm, const LegendInputs& in)
{
    if (page.width < 1 || page.height < 1 || widthMm < 1 || heightMm < 1) return 0;
    const double pxPerMmX = double(page.width) / widthMm, pxPerMmY = double(page.height) / heightMm;
    // The smaller of the two fits keeps the proportions and leaves at least the margin on all
    // sides. On a page 210 mm and 2100 pixels wide, the margins take 200 pixels.
    const double scale = std::min((page.width - 2 * kMarginMm * pxPerMmX) / kLegendWidth,
                                  (page.height - 2 * kMarginMm * pxPerMmY) / kLegendHeight);
    // Paper of 20 mm or less in either direction has no room inside the margins; 0 tells the
    // caller that nothing was drawn.
    if (!(scale > 0)) return 0;
    const int w = int(kLegendWidth * scale), h = int(kLegendHeight * scale);
    const int left = (page.width - w) / 2, top = (page.height - h) / 2;
    drawRectangle(page, left, top, left + w, top + h, solidBrush(in.palette.entry[kPageBrush]), nullPen);
    DrawLegend(page, in, scale, left, top);
    drawRectangle(page, left, top, left + w, top + h, Brush{}, solidPen(colourFromSetting(in.settings.pens.black), 1));
    return scale;
}
