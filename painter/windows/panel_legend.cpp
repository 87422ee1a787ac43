// SPDX-License-Identifier: GPL-3.0-or-later
// The colour scheme panel: the chart of the 256 layer colours and the scheme buttons (green,
// red, blue, all hues, grey, a pen file); SCHEME_OK and Apply rebuild the colour table.
#include <algorithm>

#include "lang/tramb_controls.h"
#include "painter/windows/panels.h"
#include "platform/core/strings.h"
#include "platform/gui/dialogs.h"

namespace {

constexpr int PEN_TITLE = 273;
constexpr size_t PEN_NAME_MAX = 260;
// The template's x of the first scheme button and y of SCHEME_OK, in dialog units: the chart's scale
// follows them, so it fits the panel in both directions.
constexpr double GREEN_LEFT_UNITS = 370, OK_TOP_UNITS = 264;
// The chart's right and bottom edges in its own units.
constexpr double CHART_RIGHT = 340, CHART_BOTTOM = 310;

void chooseScheme(ColourScheme& s, int id)
{
    switch (id) {
    case SCHEME_GREEN: s = ColourScheme{}; break;
    case SCHEME_RED: s = ColourScheme{false, false, true, false, false, false}; break;
    case SCHEME_BLUE: s = ColourScheme{false, false, false, true, false, false}; break;
    case SCHEME_ALL: s = ColourScheme{false, true, false, false, false, false}; break;
    case SCHEME_GREY: s.grey = true, s.file = false; break;
    case SCHEME_FILE_SCHEME: s.grey = s.file = true; break;
    default: break;
    }
}

// Asks for the pen file and reads it; a cancelled dialog leaves the grey scheme in force.
void askPenFile(PainterState& p)
{
    LayerPalette& pal = p.engine.palette;
    FileDialogRequest r;
    r.owner = p.mainWindow;
    r.title = moduleString(PEN_TITLE);
    r.filters = {{"Orvel PEN files (*.pen)", "*.pen"}};
    r.initialName = pal.penFileName.empty() ? "plot1.pen" : pal.penFileName;
    r.flags = FileMustExist | PathMustExist;
    std::string chosen;
    pal.scheme.grey = pal.scheme.file = true;
    if (!chooseFile(r, chosen)) {
        pal.penColours.clear();
        return;
    }
    pal.penFileName = chosen;
    readPenFileColours(p, chosen);
}

void apply(PainterState& p, bool close)
{
    Panel* panel = p.panels[PANEL_LEGEND];
    LayerPalette& pal = p.engine.palette;
    std::string typed = controlText(panel, SCHEME_PEN_NAME, PEN_NAME_MAX);
    if (!typed.empty()) pal.penFileName = typed;
    if (pal.scheme.file) askPenFile(p);
    selectColourScheme(pal);
    layerChanged(p);
    if (close) {
        showPanel(panel, false);
        setPanelShown(p, PANEL_LEGEND, false);
    } else {
        refreshSchemeButtons(p);
    }
    p.engine.view.repaintPending = true;
    refreshGeometryUnlessBusy(p);
    invalidatePanel(panel);
}

void command(PainterState& p, int id)
{
    switch (id) {
    case SCHEME_GREEN: case SCHEME_RED: case SCHEME_BLUE: case SCHEME_ALL: case SCHEME_GREY: case SCHEME_FILE_SCHEME:
        chooseScheme(p.engine.palette.scheme, id);
        refreshSchemeButtons(p);
        break;
    case SCHEME_OK: apply(p, true); break;
    case SCHEME_APPLY: apply(p, false); break;
    case SCHEME_CANCEL:
        showPanel(p.panels[PANEL_LEGEND], false);
        setPanelShown(p, PANEL_LEGEND, false);
        layerChanged(p);
        p.copyPending = true;
        break;
    default: break;
    }
}

void paint(PainterState& p, Surface& s)
{
    Panel* panel = p.panels[PANEL_LEGEND];
    WindowRect green, ok;
    if (!panel || !controlRect(panel, SCHEME_GREEN, green)) return;
    double scale = green.left / GREEN_LEFT_UNITS;
    if (controlRect(panel, SCHEME_OK, ok)) scale = std::min(scale, ok.top / OK_TOP_UNITS);
    // never past the panel's own client area
    scale = std::min({scale, s.width / (CHART_RIGHT + 4), s.height / (CHART_BOTTOM + 4)});
    showBusyCursor();
    drawColourChart(s, p.engine.palette, scale);
    restoreCursor();
}

}  // namespace

bool readPenFileColours(PainterState& p, const std::string& fileName)
{
    LayerPalette& pal = p.engine.palette;
    pal.scheme.grey = pal.scheme.file = true;
    pal.penColours.clear();
    selectColourScheme(pal);  // the grey base under the pens
    bool opened = readPenColours(fileName, pal.penColours);
    selectColourScheme(pal);
    return opened;
}

void refreshSchemeButtons(PainterState& p)
{
    Panel* panel = p.panels[PANEL_LEGEND];
    if (!panel) return;
    const ColourScheme& s = p.engine.palette.scheme;
    // the buttons show the scheme the table is built from, in its priority order
    int on = s.grey ? (s.file ? SCHEME_FILE_SCHEME : SCHEME_GREY) : s.allHues ? SCHEME_ALL : s.red ? SCHEME_RED : s.blue ? SCHEME_BLUE : SCHEME_GREEN;
    for (int id = SCHEME_GREEN; id <= SCHEME_FILE_SCHEME; ++id) checkControl(panel, id, id == on);
    setControlText(panel, SCHEME_PEN_NAME, p.engine.palette.penFileName);
}

PanelEvents legendEvents(PainterState& p)
{
    PanelEvents ev = commonPanelEvents(p, PANEL_LEGEND);
    ev.command = [&p](int id, int code) {
        if (code == NotifyClicked) command(p, id);
    };
    ev.paint = [&p](Surface& s) { paint(p, s); };
    return ev;
}
