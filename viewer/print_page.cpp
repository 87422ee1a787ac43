// SPDX-License-Identifier: GPL-3.0-or-later
// Printed perspective page: scale and place, the picture, the viewing-location block, the two
// logos, the frame.
#include "viewer/print_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/logo_bitmap.h"
#include "engine/model_messages.h"
#include "engine/perspective.h"
#include "engine/store_access.h"
#include "platform/core/env.h"
#include "platform/core/settings.h"

namespace {

// Index into palette.entry. The viewing-location block is filled with the same entry, so it
// matches the picture's background.
constexpr int kPictureBrush = 10;                 // the page's picture background (the screen's is 9)
constexpr int kBlockWidth = 550, kBlockHeight = 500;  // printer pixels, whatever the resolution
constexpr double kPageMarginMm = 20;              // both margins together

// The viewing-location block's lines, 50 printer pixels apart from y = 50.
void locationBlock(Surface& s, const PerspectivePrint& p, Colour black)
{
    // Covers the picture in the top left corner, without an outline. The two lines below close the
    // right and bottom sides; the other two lie on the picture's edge, where the frame runs.
    drawRectangle(s, 0, 0, kBlockWidth, kBlockHeight, solidBrush(p.palette.entry[kPictureBrush]), nullPen);
    const Pen pen = solidPen(black, 1);
    drawLine(s, kBlockWidth - 1, 0, kBlockWidth - 1, kBlockHeight - 1, pen);
    drawLine(s, kBlockWidth - 1, kBlockHeight - 1, 0, kBlockHeight - 1, pen);
    // Starts empty so that a failed time conversion prints a blank line. asctime_r ends its text
    // with a newline, which is cut off here.
    char date[64] = "";
    struct tm local;
    time_t when = p.when;
    if (localtime_r(&when, &local) && asctime_r(&local, date)) date[strcspn(date, "\n")] = 0;
    const Camera& c = p.settings.camera;
    char lines[9][600];
    snprintf(lines[0], sizeof lines[0], "Title: < %s > ", p.previousTriangleFileName.c_str());
    snprintf(lines[1], sizeof lines[1], "File: < %s >", p.triangleFileName.c_str());
    snprintf(lines[2], sizeof lines[2], "%s", date);
    snprintf(lines[3], sizeof lines[3], "Vert exag %.3f", c.exag);
    // The camera's eye is held relative to the store's offsets, so they are added back to print
    // absolute coordinates; eyeZ has no offset.
    snprintf(lines[4], sizeof lines[4], "eye.x %.3f ", c.eyeX + p.store.offsetEast);
    snprintf(lines[5], sizeof lines[5], "eye.y %.3f", c.eyeY + p.store.offsetNorth);
    snprintf(lines[6], sizeof lines[6], "eye.z %.3f", c.eyeZ);
    snprintf(lines[7], sizeof lines[7], "bearing %.1f", c.bear);
    snprintf(lines[8], sizeof lines[8], "pitch %.2f", c.pitch);
    for (int k = 0; k < 9; ++k) drawText(s, 10, 50 * (k + 1), lines[k], p.fontPixels, black);
}

}  // namespace

// ORVL$PROG is tried only when no install value can be read. An install value that is empty or
// relative gives the bare name at once.
std::string programFilePath(const std::string& name)
{
    std::string home;
    if (!readInstallHome(home) && !readEnvironment("ORVL$PROG", home)) return name;
    if (home.empty() || !isAbsolutePath(home)) return name;
    return joinPath(home, name);
}

// Works out the picture's size, draws it into a surface of its own and copies that to the page as
// the last step, so a failure on the way leaves the page as it was. `out` is filled before the
// later steps that can fail; rely on it only after true.
bool drawPerspectivePage(Surface& page, int hs, int vs, PerspectivePrint& p, PrintedPicture& out)
{
    out = {};
    const int hr = page.width, vr = page.height;
    ViewState& view = p.view;
    if (storeViewTriangleCount(p.store) < 1 || p.clientWidth < 1 || p.clientHeight < 1 || hr < 1 || vr < 1 || hs < 1 ||
        vs < 1 || !(view.metresPerPixelX > 0) || !(view.metresPerPixelY > 0))
        return false;

    // the picture as large as the page less the margins, in the screen's proportions
    const double px = hs / (hr * 1000.0), py = vs / (vr * 1000.0);
    // Ratio of the page less its margins to the screen picture's physical size; the smaller of the
    // two keeps the proportions. With hs 220, hr 2200, a client width of 1000 and 0.00025 metres
    // per pixel, the picture is 250 mm wide, sx is 200 / 250 = 0.8, px is 0.0001, and w comes to
    // about 2000 pixels.
    const double sx = (hs - kPageMarginMm) / (p.clientWidth * view.metresPerPixelX * 1000);
    const double sy = (vs - kPageMarginMm) / (p.clientHeight * view.metresPerPixelY * 1000);
    const double s = sx < sy ? sx : sy;
    const double w = std::trunc(p.clientWidth * s * view.metresPerPixelX / px);
    const double h = std::trunc(p.clientHeight * s * view.metresPerPixelY / py);
    // A page narrower than the margins makes the scale negative and ends here. The upper bounds
    // keep the row copy at the end inside the page, and the negated form also refuses a NaN.
    if (!(w >= 1 && h >= 1 && w <= hr && h <= vr)) return false;
    const int printWidth = int(w), printHeight = int(h);
    out = {(hr - printWidth) / 2, (vr - printHeight) / 2, printWidth, printHeight};

    Surface picture;
    if (!resizeSurface(picture, printWidth, printHeight)) return false;
    fillSurface(picture, p.palette.entry[kPictureBrush]);
    // the view of the screen's picture, projected onto the printer's pixels
    const double semiWidth = view.semiWidth, semiHeight = view.semiHeight;
    // MakeView has to see the screen's half size to set up the screen's view. The printer's half
    // size goes in only afterwards, for DrawAll.
    view.semiWidth = 0.5 * p.clientWidth;
    view.semiHeight = 0.5 * p.clientHeight;
    if (!MakeView(p.store, p.settings.camera, view)) {
        view.semiWidth = semiWidth;
        view.semiHeight = semiHeight;
        showNoRoomForView();
        return false;
    }
    view.semiWidth = 0.5 * printWidth;
    view.semiHeight = 0.5 * printHeight;
    // the page's own pens: a breakline 2 pixels wide on the screen is 1 on paper
    const PerspectivePens printPens = MakePrintPens(p.settings.pens);
    DrawAll(picture, p.store, view, p.settings, p.palette, p.furniture, p.nFurniture, nullptr, &printPens);
    // The view belongs to the screen, so its own half sizes go back on this path as well as on the
    // failure path above.
    view.semiWidth = semiWidth;
    view.semiHeight = semiHeight;

    const Colour black = colourFromSetting(p.settings.pens.black);
    const Pen pen = solidPen(black, 1);
    if (p.flags.title) locationBlock(picture, p, black);
    if (p.flags.logo) {
        const LogoBitmap logo = readLogoBitmap(p.makerLogoPath);
        // A logo without colours counts as not read: the corner keeps the picture and the flag in
        // `out` stays false.
        if (logo.logoColours > 0) {
            const int top = printHeight - logo.height;
            drawLogoBitmap(picture, logo, 0, top);
            drawLine(picture, 0, top, logo.width, top, pen);
            drawLine(picture, logo.width, top, logo.width, printHeight, pen);
            out.makerLogo = true;
        }
    }
    if (p.flags.userLogo) {
        const LogoBitmap logo = readLogoBitmap(p.userLogoPath);
        if (logo.logoColours > 0) {
            const int left = printWidth - logo.width, top = printHeight - logo.height;
            drawLogoBitmap(picture, logo, left, top);
            drawLine(picture, printWidth, top, left, top, pen);
            drawLine(picture, left, top, left, printHeight, pen);
            out.userLogo = true;
        }
    }
    // Drawn after the block and logos so that they cannot cover it. The first corner is repeated
    // to close the line.
    const IPoint frame[5] = {{1, 1}, {printWidth - 1, 1}, {printWidth - 1, printHeight - 1}, {1, printHeight - 1}, {1, 1}};
    drawPolyline(picture, frame, 5, solidPen(black, 4));

    // Copied row by row because the two surfaces have different row lengths; page pixels around
    // the picture keep their content.
    for (int y = 0; y < printHeight; ++y)
        memcpy(page.pixels.data() + size_t(out.top + y) * page.width + out.left,
               picture.pixels.data() + size_t(y) * printWidth, size_t(printWidth) * sizeof(Colour));
    return true;
}
