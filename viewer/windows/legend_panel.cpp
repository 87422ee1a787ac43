// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/windows/legend_panel.h"

#include <cstdlib>
#include <string>

#include "engine/legend.h"
#include "engine/pen_file.h"
#include "engine/store_access.h"
#include "lang/scenorw_controls.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/panels.h"
#include "platform/gui/printing.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/motion_commands.h"
#include "viewer/windows/plan_window.h"
#include "viewer/windows/viewer_panels.h"

namespace {

// Keeps the palette choice, colour density and title in step with the panel, recolours the views
// from them and prints the legend. A palette button records the choice and refreshes the panel;
// Apply, or a pen file that was read, goes on to recolour, which rebuilds the palette and colours
// and redraws the views. Statistics are computed lazily: code that makes them stale lowers a flag,
// and the next RefreshLegendPanel computes them again. Painting and printing draw from what is
// held.
constexpr size_t kTitleChars = 511;
constexpr int kPenTitle = 2020;  // "Plot pen file"

Panel* panel(ViewerState& v) { return viewerPanel(v, ViewerPanel::Legend); }

// One bundle for the panel and the printed page, so both draw the legend from the same palette and
// statistics.
LegendInputs inputs(const ViewerState& v) { return {v.store, v.settings, v.palette, v.statistics}; }

// The choice is cleared first, so the previous button does not stay set beside the new one. The
// views keep their colours until recolour runs.
void choosePalette(ViewerState& v, int id)
{
    PaletteChoice& c = v.settings.palette;
    c = PaletteChoice{};
    c.green = id == LEGEND_GREEN;
    c.red = id == LEGEND_RED;
    c.blue = id == LEGEND_BLUE;
    c.all = id == LEGEND_ALL;
    c.grey = id == LEGEND_GREY || id == LEGEND_PEN_FILE;  // the pen-file palette is a grey one
    c.penFile = id == LEGEND_PEN_FILE;
    RefreshLegendPanel(v);
}

// The palette rebuilt; the statistics and colours again; every view redrawn.
void recolour(ViewerState& v)
{
    BuildPalette(v.settings, v.palette);
    v.store.statisticsComputed = false;
    v.store.baseColoursComputed = v.store.shadingComputed = false;
    // The flag was just lowered, so this call computes the statistics before the colouring runs.
    // The second call computes again only if a flag is down by then; otherwise it just rewrites
    // the controls.
    RefreshLegendPanel(v);
    recomputeColours(v);
    RefreshLegendPanel(v);
    markViewChanged(v);
    redrawPlanWindow(v);
    redrawPerspectiveNow(v);
    if (Panel* p = panel(v)) invalidatePanel(p);
}

// Title and density in, then everything recoloured.
void apply(ViewerState& v)
{
    if (Panel* p = panel(v)) {
        v.legendTitle = controlText(p, LEGEND_TITLE, kTitleChars);
        const std::string density = controlText(p, LEGEND_DENSITY);
        // Text without a number reads as 0, and the clamp brings whatever was typed into range.
        // The refresh inside recolour then shows the density really used.
        v.settings.colourDensity = ClampColourDensity(strtod(density.c_str(), nullptr));
    }
    showPanels(v);  // the panels switched on, this one kept in view
    if (Panel* p = panel(v)) showPanel(p, true);
    recolour(v);
    refreshPanel(v, ViewerPanel::Parameters);
}

// The pen file chosen and read, its colours recolouring the views; cancelled or unreadable, the
// colours held stay. Patterns as the filter names say: "?" would match eight-letter names only.
void choosePenFile(ViewerState& v)
{
    FileDialogRequest r;
    r.owner = v.mainWindow;
    r.title = moduleString(kPenTitle);
    r.filters = {{"Orvel PEN files (*.pen)", "*.pen"}, {"All Plot  (*.p*)", "*.p*"},
                 {"All files (*.*)", "*.*"}};
    r.initialName = kDefaultPenFile;
    r.flags = FileMustExist | PathMustExist | HideReadOnly;
    std::string chosen;
    if (!chooseFile(r, chosen)) return;
    // Read into a local list, so a file that fails part way cannot leave the palette half filled.
    std::vector<Colour> pens;
    if (!readPenFile(chosen, pens)) {
        showError("Cannot read the pen file %s", chosen.c_str());
        return;
    }
    v.palette.pens = std::move(pens);
    recolour(v);
}

void hide(ViewerState& v)
{
    if (Panel* p = panel(v)) showPanel(p, false);
    v.panels.legendShown = false;
}

}  // namespace

void RefreshLegendPanel(ViewerState& v)
{
    // Either flag being down forces a new computation. It comes before the panel is looked up, so
    // the statistics are ready even when there is no panel.
    if (!v.store.statisticsComputed || !v.statistics.computed) {
        ClearStatistics(v.statistics);
        ComputeStatistics(v.store, v.settings, v.statistics);
        v.store.statisticsComputed = true;
    }
    Panel* p = panel(v);
    if (!p) return;
    const PaletteChoice& c = v.settings.palette;
    checkControl(p, LEGEND_GREEN, c.green);
    checkControl(p, LEGEND_RED, c.red);
    checkControl(p, LEGEND_BLUE, c.blue);
    checkControl(p, LEGEND_ALL, c.all);
    // The pen-file choice sets grey too; without the second test both buttons would show as
    // chosen.
    checkControl(p, LEGEND_GREY, c.grey && !c.penFile);
    checkControl(p, LEGEND_PEN_FILE, c.penFile);
    setControlText(p, LEGEND_TITLE, v.legendTitle);
    char density[32];
    snprintf(density, sizeof density, "%.2f", v.settings.colourDensity);
    setControlText(p, LEGEND_DENSITY, density);
    invalidatePanel(p);
}

void paintLegendPanel(ViewerState& v, Surface& client)
{
    // never computed on a paint: the statistics come from a load or a refresh
    DrawLegend(client, inputs(v), 1);
}

// Returns false before any document is started when there are no view triangles or the dialog
// yields no job. From then on each path reaches closePrinter.
bool PrintLegend(ViewerState& v)
{
    if (storeViewTriangleCount(v.store) < 1) return false;
    PrintJob* job = choosePrinter(v.mainWindow);
    if (!job) return false;
    bool printed = false;
    std::string error;
    if (!startDocument(job, "Scenor Legend", error)) {
        showError("StartDoc() failed (#%lu)", lastPrintError(job));
    } else {
        Surface page;
        int widthMm = 0, heightMm = 0;
        pageSizeMm(job, widthMm, heightMm);
        if (startPage(job, page)) {
            printed = DrawLegendPage(page, widthMm, heightMm, inputs(v)) > 0;
            endPage(job, page);
        }
        // A page that was drawn still counts as not printed when the document cannot be ended.
        if (!endDocument(job)) printed = false;
    }
    closePrinter(job);
    return printed;
}

void legendPanelCommand(ViewerState& v, int id)
{
    switch (id) {
    case LEGEND_GREEN:
    case LEGEND_RED:
    case LEGEND_BLUE:
    case LEGEND_ALL:
    case LEGEND_GREY: choosePalette(v, id); break;
    case LEGEND_PEN_FILE:
        // The choice is recorded before the file is read, so that BuildPalette inside recolour
        // already works with the pen-file palette.
        choosePalette(v, id);
        choosePenFile(v);
        break;
    case LEGEND_APPLY: apply(v); break;
    case LEGEND_OK:
        apply(v);
        hide(v);
        break;
    case LEGEND_CANCEL:
        v.store.statisticsComputed = false;
        hide(v);
        break;
    case LEGEND_PRINT: {
        // Motion stops and the panel is out of the way while printing; it comes back whatever
        // PrintLegend returns.
        stopMotion(v);
        Panel* p = panel(v);
        if (p) showPanel(p, false);
        PrintLegend(v);
        if (p) showPanel(p, true);
        break;
    }
    default: break;
    }
}
