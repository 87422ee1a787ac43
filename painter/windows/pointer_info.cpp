// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter/windows/pointer_info.h"

#include <cstdio>

#include "painter/exports.h"
#include "painter/windows/panels.h"
#include "painter_engine/painter_tools.h"
#include "platform/core/env.h"
#include "platform/core/strings.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/menus.h"
#include "platform/gui/window.h"

namespace {

// Shows a small window of text about the model point under the pointer, and exports the volume
// table to a CSV file. updatePointerInfo turns a pixel into text through pointerInfoTextAt, stores
// it in the state and forces a paint; the paint handler draws from that stored text alone. The
// window is created hidden, and closing it hides it, so the shown flag and the window's existence
// are separate matters. The export clears the written flag before its dialog opens and brings the
// menu into line at the end.
constexpr int START_WIDTH = 400, START_HEIGHT = 160;
constexpr int TEXT_PIXELS = 13;
constexpr Colour TEXT_COLOUR = rgb(0, 0, 0);
constexpr Colour BACKGROUND = rgb(240, 240, 240);

// Lines of the text centred in the client area, as the window's static control shows them.
void paintPointerInfo(PainterState& p)
{
    TopWindow* w = p.pointerInfoWindow;
    int cw = 0, ch = 0;
    clientSize(w, cw, ch);
    // A client area without width or height has nothing to draw on, so no surface is made for it.
    if (cw <= 0 || ch <= 0) return;
    Surface s;
    if (!resizeSurface(s, cw, ch)) return;
    fillSurface(s, BACKGROUND);
    std::vector<std::string> lines;
    size_t start = 0;
    const std::string& text = p.pointerInfoText;
    // The test is <= so that empty text still gives one empty line and a trailing newline gives a
    // last one. For "a\nb" the starts are 0 and 2; the next start, 4, is past the size 3 and ends
    // the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    int y = 4;
    for (const std::string& line : lines) {
        IPoint size = textExtent(line, TEXT_PIXELS);
        // In a 300 pixel client a 200 pixel line starts at x = 50. A line wider than the client
        // gets a negative x and loses both ends equally.
        drawText(s, (cw - size.x) / 2, y, line, TEXT_PIXELS, TEXT_COLOUR);
        // Where no height is measured the step is 15 pixels, so a blank line still takes up room.
        y += size.y > 0 ? size.y : TEXT_PIXELS + 2;
    }
    paintSurface(w, s);
}

WindowEvents pointerInfoEvents(PainterState& p)
{
    WindowEvents ev;
    ev.paint = [&p] { paintPointerInfo(p); };
    ev.resized = [&p](int, int) { p.copyPending = true; };
    // Closing hides the window and clears the flag but keeps the window, so togglePointerInfo can
    // show it again without creating it.
    ev.closeRequested = [&p] {
        showWindow(p.pointerInfoWindow, false);
        setPointerInfoShown(p, false);
        p.copyPending = true;
    };
    ev.moved = [&p] {
        p.copyPending = true;
        // No refresh is started while something is drawing or while the repaint timer is already
        // running.
        if (!p.engine.view.busy && !p.repaintTimerRunning) refreshGeometryUnlessBusy(p);
    };
    return ev;
}

}  // namespace

// ---- Window --------------------------------------------------------------------------------

void createPointerInfo(PainterState& p)
{
    if (p.pointerInfoWindow) return;
    WindowRect place = {0, 0, START_WIDTH, START_HEIGHT};
    WindowStyle style;
    style.sizing = style.minimiseBox = style.maximiseBox = false;
    style.background = BACKGROUND;
    p.pointerInfoWindow = createWindow(POINTER_INFO_START_TITLE, &place, START_WIDTH, START_HEIGHT, p.mainWindow,
                                       style, pointerInfoEvents(p));
    showWindow(p.pointerInfoWindow, false);
    // as wide as the digits the model's numbers need
    int count = POINTER_INFO_WIDTH_COUNT + p.engine.model.pointerInfoDigits;
    int digits = textExtent("0123456789", TEXT_PIXELS).x;
    WindowRect r = windowRect(p.pointerInfoWindow);
    // With ten digits measuring 70 pixels and 6 model digits, count is 36 and the width 70 * 36 /
    // 10 = 252. Multiplying first keeps the integer division from dropping pixels early. If the
    // digits measure 0 the start width stays.
    if (digits > 0) setWindowPlacement(p.pointerInfoWindow, {r.left, r.top, r.left + digits * count / 10, r.bottom});
}

void destroyPointerInfo(PainterState& p)
{
    TopWindow* w = p.pointerInfoWindow;
    // The member is cleared before the window goes, so code running during the destruction finds
    // no window in the state.
    p.pointerInfoWindow = nullptr;
    destroyWindow(w);
}

void setPointerInfoShown(PainterState& p, bool shown)
{
    p.pointerInfoShown = shown;
    p.settings.panels.info = shown;
}

void togglePointerInfo(PainterState& p)
{
    // The flag flips even when there is no window; showPointerInfo then returns without doing
    // anything.
    setPointerInfoShown(p, !p.pointerInfoShown);
    showPointerInfo(p, p.pointerInfoShown);
}

void showPointerInfo(PainterState& p, bool show)
{
    if (!p.pointerInfoWindow) return;
    // Position (0, 0) makes updatePointerInfo forget the last pixel. Otherwise a pointer resting
    // where it was before would count as unmoved and the old text would stay.
    if (show) updatePointerInfo(p, 0, 0);
    showWindow(p.pointerInfoWindow, show);
    if (show) raiseWindow(p.pointerInfoWindow);
}

// ---- Text ----------------------------------------------------------------------------------

std::string pointerInfoTextAt(PainterState& p, int x, int y)
{
    PainterEngine& e = p.engine;
    PainterModel& m = e.model;
    const PainterView& v = e.view;
    int32_t t = NOT_FOUND;
    double east = 0, north = 0, z = 0;
    // A rotated view needs a pick, which yields the triangle and the coordinates together; the
    // plain plan can invert its scale instead.
    if (p.modelLoaded && v.rotated) {
        if (!pickModelPoint(e, x, y, t, east, north, z)) t = NOT_FOUND;
    } else if (p.modelLoaded && v.scaleX != 0 && v.scaleY != 0) {
        // Pixel to ground: with pixCx 400, scaleX 2 and cx 1000, x = 450 gives 1025. North
        // subtracts the other way round because pixel rows count downwards. The zero test on the
        // scales above guards these divisions.
        east = (x - v.pixCx) / v.scaleX + v.cx;
        north = (v.pixCy - y) / v.scaleY + v.cy;
        t = locateTriangle(m, east, north);
    }
    // the walk checks its index; a valid flag is checked before the level is asked
    if (t >= 0 && t < m.nTriangles && (m.triangles[t].flags & 1) && heightAt(m, t, east, north, z)) {
        char text[512];
        snprintf(text, sizeof text, "at E %.3f  N %.3f\nTry %d %s %d >   %s %.3f", east, north, t,
                 moduleString(476).c_str(), m.triangles[t].layer, moduleString(477).c_str(), z);
        return text;
    }
    return moduleString(478);
}

void updatePointerInfo(PainterState& p, int x, int y)
{
    // Pixels in column 0 or row 0 count as no position too. The text already shown is left as it
    // is.
    if (x <= 0 || y <= 0) {
        p.pointerLastX = p.pointerLastY = 0;
        return;
    }
    if (x == p.pointerLastX && y == p.pointerLastY) return;
    p.pointerLastX = x, p.pointerLastY = y;
    p.pointerInfoText = pointerInfoTextAt(p, x, y);
    p.cursorShown = -2;  // the tool's cursor is set again at the next move
    p.copyPending = true;
    if (p.pointerInfoWindow) {
        // Invalidating and then updating at once paints the new text during the mouse move, not
        // when the queue gets round to it.
        invalidateWindow(p.pointerInfoWindow);
        updateWindowNow(p.pointerInfoWindow);
    }
    focusMainWindow(p);
}

// ---- Export --------------------------------------------------------------------------------

void refreshExportMenu(PainterState& p)
{
    if (!p.mainWindow) return;
    enableMenuItem(p.mainWindow, MENU_OPEN_TABLE, p.tableWritten);
    checkMenuItem(p.mainWindow, MENU_OPEN_TABLE, p.tableWritten);
}

void exportVolumeTable(PainterState& p, TopWindow* owner)
{
    // Cleared before the dialog, so cancelling also leaves the menu item disabled, even if a table
    // was written earlier.
    p.tableWritten = false;
    p.tableFile.clear();
    // an empty path would mean the root
    if (!p.jobPath.empty()) changeDirectory(p.jobPath);
    FileDialogRequest r;
    r.owner = owner;
    r.save = true;
    r.title = moduleString(1915);  // its own title, not the parameter file's
    r.filters = {{"Comma Separated Values Files (*.csv)", "*.csv"}, {"Allfiles", "*.*"}};
    r.initialName = joinPath(p.jobPath, p.jobName + ".csv");
    r.flags = OverwritePrompt | PathMustExist;
    std::string chosen;
    if (chooseFile(r, chosen) && !chosen.empty()) writeVolumeExport(p, chosen);
    // Set again because a file dialog can leave another folder current, and relative names are
    // meant to start from the job folder.
    if (!p.jobPath.empty()) changeDirectory(p.jobPath);
    refreshExportMenu(p);
}

void writeVolumeTableText(PainterState& p) { exportVolumeTable(p, p.mainWindow); }

void openWrittenTable(PainterState& p) { openTableInEditor(p); }
