// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/store_access.h"

namespace {

constexpr int kTextPixels = 13, kMargin = 4, kPadding = 3;
constexpr double kGroundRaise = 2;  // GroundLevelAt answers the plane level raised by this

// snprintf stops at 95 characters plus the terminator, so a huge value gives a cut line, not an
// overrun.
std::string line(const char* format, double value)
{
    char text[96];
    snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

EyeReadout ComputeEyeReadout(const ModelStore& store, const Camera& cam, int32_t& search)
{
    EyeReadout r;
    r.east = cam.eyeX + store.offsetEast;
    r.north = cam.eyeY + store.offsetNorth;
    r.level = cam.eyeZ;
    // The search runs on a copy, so a miss leaves the caller's last good starting triangle in
    // place for the next call.
    int32_t found = search;
    // an inactive triangle answers "found" with no level: that is no ground either
    double level = NAN;
    if (!GroundLevelAt(store, cam.eyeX, cam.eyeY, level, found) || !std::isfinite(level)) return r;
    search = found;
    r.overGround = true;
    // With a returned level of 52 the ground is 50, and an eye at 60 then reads Height 10.
    r.ground = level - kGroundRaise;
    const TriangleRecord* tris = storeTriangles(store);
    // From here on a failure still returns the ground level, with the slope left at 0.
    if (found < 0 || found >= storeTriangleCount(store)) return r;
    Vec3 c[3];
    for (int k = 0; k < 3; ++k)
        if (!storeModelPoint(store, tris[found].vertex[k], c[k])) return r;
    // The normal's horizontal length over its z is the steepest slope: corners (0,0,0), (10,0,1),
    // (0,10,0) give (-10,0,100), so 10 %. Requiring a positive z also keeps the division away from
    // zero.
    Vec3 n = Cross(c[1] - c[0], c[2] - c[0]);
    if (n.z > 0) r.slopePercent = 100 * std::sqrt(n.x * n.x + n.y * n.y) / n.z;
    return r;
}

std::vector<std::string> EyeReadoutLines(const EyeReadout& r)
{
    std::vector<std::string> lines{line("E %.3f", r.east), line("N %.3f", r.north), line("Level %.3f", r.level)};
    if (r.overGround) {
        lines.push_back(line("Height %.3f", r.level - r.ground));
        lines.push_back(line("Slope %.1f %%", r.slopePercent));
    } else {
        lines.push_back("Height -");
        lines.push_back("Slope -");
    }
    return lines;
}

void DrawEyeReadout(Surface& picture, const EyeReadout& r)
{
    std::vector<std::string> lines = EyeReadoutLines(r);
    int width = 0, height = 0;
    for (const std::string& l : lines) {
        IPoint e = textExtent(l, kTextPixels);
        width = std::max(width, e.x);
        height = std::max(height, e.y);
    }
    if (width <= 0 || height <= 0) return;
    // All lines share the tallest height; five lines of 80 by 15 pixels put the box's right at 90
    // and bottom at 85.
    int boxRight = kMargin + 2 * kPadding + width, boxBottom = kMargin + 2 * kPadding + height * int(lines.size());
    drawRectangle(picture, kMargin, kMargin, boxRight, boxBottom, solidBrush(rgb(0, 0, 0)), nullPen);
    for (size_t i = 0; i < lines.size(); ++i)
        drawText(picture, kMargin + kPadding, kMargin + kPadding + int(i) * height, lines[i], kTextPixels,
                 rgb(255, 255, 255));
}
