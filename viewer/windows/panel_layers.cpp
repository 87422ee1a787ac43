// SPDX-License-Identifier: GPL-3.0-or-later
// The Layers panel: the feature switches, the colour-by choice, grid spacing and contour
// interval, and the seven pen samples whose colours a click changes.
#include <iterator>

#include "engine/draw_context.h"
#include "lang/scenorw_controls.h"
#include "platform/core/strings.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/window.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/commands.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/panel_kinds.h"
#include "viewer/windows/viewer_panels.h"

namespace {

struct SwitchBox {
    int id;
    bool DisplaySwitches::*flag;
};
const SwitchBox kSwitchBoxes[] = {
    {113, &DisplaySwitches::Shade},  {105, &DisplaySwitches::edge},   {106, &DisplaySwitches::cont},
    {112, &DisplaySwitches::Furniture}, {110, &DisplaySwitches::ridge}, {111, &DisplaySwitches::stream},
    {109, &DisplaySwitches::flow},   {107, &DisplaySwitches::brk},    {108, &DisplaySwitches::grid},
    {LAYERS_BY_ASPECT, &DisplaySwitches::aspect}, {LAYERS_BY_HEIGHT, &DisplaySwitches::height},
    {LAYERS_BY_LAYER, &DisplaySwitches::layer},   {LAYERS_BY_GREY, &DisplaySwitches::grey},
};

// The pen samples from top to bottom; breaklines, streams and ridges are drawn 2 wide.
struct PenSample {
    unsigned SystemPens::*pen;
    int width;
};
const PenSample kPenSamples[] = {
    {&SystemPens::grid, 1},      {&SystemPens::contour, 1}, {&SystemPens::edge, 1},
    {&SystemPens::breakline, 2}, {&SystemPens::stream, 2},  {&SystemPens::ridge, 2},
    {&SystemPens::flow, 1},
};
constexpr int kSampleCount = int(std::size(kPenSamples));
constexpr int kSampleInset = 6;  // pixels between a sample's ends and the frame

// A box the layout lacks keeps its flag: only boxes that are there are read.
void readBox(const Panel* p, int id, bool& flag)
{
    if (hasControl(p, id)) flag = controlChecked(p, id);
}

// A chosen colour as the files keep pens: red in the low byte.
unsigned settingOf(Colour c) { return unsigned(colourR(c)) | unsigned(colourG(c)) << 8 | unsigned(colourB(c)) << 16; }

void readLayersPanel(ViewerState& v, FieldReport& report)
{
    Panel* p = viewerPanel(v, ViewerPanel::Layers);
    DisplaySwitches& show = v.settings.show;
    bool furnitureBefore = show.Furniture;
    for (const SwitchBox& b : kSwitchBoxes) readBox(p, b.id, show.*b.flag);
    FieldValue grid = getNumberField(p, LAYERS_GRID_SPACING), contour = getNumberField(p, LAYERS_CONTOUR_INTERVAL);
    if (hasControl(p, LAYERS_GRID_SPACING) && !grid.present) report.notNumbers.push_back("Grid");
    if (hasControl(p, LAYERS_CONTOUR_INTERVAL) && !contour.present) report.notNumbers.push_back("Contour");
    applySpacing(grid, contour, v.settings);
    if (show.Furniture == furnitureBefore) return;
    if (show.Furniture) v.store.baseColoursComputed = v.store.shadingComputed = v.store.statisticsComputed = false;
    markViewChanged(v);
    v.store.reloadPending = true;
    v.store.viewTrianglesStale = true;
    BuildViewTriangles(v.store, viewParts(v));
    recomputeColours(v);  // the new view triangles have no colours yet
}

void applyLayers(ViewerState& v, bool ok)
{
    showBusyCursor();
    FieldReport report;
    readLayersPanel(v, report);
    fillLayersPanel(v);
    if (v.persp.perspBitmap.width > 0) {
        // a colour-by click left the base colours to be computed again
        if (!v.store.baseColoursComputed) ComputeBaseColours(v.store, v.settings);
        ComputeShading(v.store, v.settings, v.palette);
        markViewChanged(v);
        requestRedraw(v);
    }
    if (ok) hideViewerPanel(v, ViewerPanel::Layers);
    redrawPlanWhenShown(v);
    writeJobParameterFile(v);
    restoreCursor();
    reportFields(report);
}

void colourByClicked(ViewerState& v)
{
    Panel* p = viewerPanel(v, ViewerPanel::Layers);
    ColourByBoxes boxes{controlChecked(p, LAYERS_BY_ASPECT), controlChecked(p, LAYERS_BY_HEIGHT), controlChecked(p, LAYERS_BY_LAYER),
                        controlChecked(p, LAYERS_BY_GREY)};
    DisplaySwitches before = v.settings.show;
    if (boxes.aspect || boxes.height || boxes.layer || boxes.grey) {
        FieldReport ignored;  // the spacing fields are read again by OK and Apply
        readLayersPanel(v, ignored);
        v.settings.show.aspect = before.aspect;
        v.settings.show.height = before.height;
        v.settings.show.layer = before.layer;
        v.settings.show.grey = before.grey;
        chooseColourBy(boxes, v.settings.show);
    }
    v.store.baseColoursComputed = false;
    fillLayersPanel(v);
}

// The frame's rectangle of pen samples, when the layout has one.
bool penFrame(const Panel* p, WindowRect& r) { return controlRect(p, LAYERS_PEN_FRAME, r) && r.height() > 0; }

void paintPenSamples(ViewerState& v, Surface& client)
{
    WindowRect r;
    if (!penFrame(viewerPanel(v, ViewerPanel::Layers), r)) return;
    for (int i = 0; i < kSampleCount; ++i) {
        int y = ((13 - 2 * i) * r.top + (2 * i + 1) * r.bottom) / 14;
        Pen pen = solidPen(colourFromSetting(v.settings.pens.*kPenSamples[i].pen), kPenSamples[i].width);
        drawLine(client, r.left + kSampleInset, y, r.right - kSampleInset, y, pen);
    }
}

void penSampleClicked(ViewerState& v, int x, int y)
{
    Panel* p = viewerPanel(v, ViewerPanel::Layers);
    WindowRect r;
    if (!penFrame(p, r) || x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
    int row = (y - r.top) * kSampleCount / r.height();
    if (row < 0 || row >= kSampleCount) return;
    unsigned& pen = v.settings.pens.*kPenSamples[row].pen;
    Colour colour = colourFromSetting(pen);
    if (!chooseColour(v.mainWindow, colour)) return;  // cancelled, or a chooser is open already
    pen = settingOf(colour);
    if (Panel* again = viewerPanel(v, ViewerPanel::Layers)) invalidatePanel(again);
    markViewChanged(v);
    requestRedraw(v);
    redrawPlanWhenShown(v);
}

void layersCommand(ViewerState& v, int id)
{
    switch (id) {
    case IdOk: applyLayers(v, true); break;
    case LAYERS_APPLY: applyLayers(v, false); break;
    case IdCancel:
        fillLayersPanel(v);
        hideViewerPanel(v, ViewerPanel::Layers);
        break;
    case LAYERS_BY_ASPECT:
    case LAYERS_BY_HEIGHT:
    case LAYERS_BY_GREY:
    case LAYERS_BY_LAYER: colourByClicked(v); break;
    default: break;
    }
}

}  // namespace

void fillLayersPanel(ViewerState& v)
{
    Panel* p = viewerPanel(v, ViewerPanel::Layers);
    if (!p) return;
    for (const SwitchBox& b : kSwitchBoxes) checkControl(p, b.id, v.settings.show.*b.flag);
    setNumberField(v, p, LAYERS_GRID_SPACING, v.settings.gspace);
    setNumberField(v, p, LAYERS_CONTOUR_INTERVAL, v.settings.cspace);
    // the module's heading when it has one, else the layout's own caption
    std::string heading = moduleString(2121);
    if (heading.empty())
        if (const DialogTemplate* t = findDialog(v.language.module.resources, "Layers")) heading = t->caption;
    char title[512];
    snprintf(title, sizeof title, "%s %s %d %s %d", heading.c_str(), moduleString(2032).c_str(), v.store.nPoints,
             moduleString(2033).c_str(), v.store.nTriangles);
    if (panelTitle(p) != title) setPanelTitle(p, title);
}

void bindLayersPanel(ViewerState& v, PanelEvents& ev)
{
    ViewerState* s = &v;
    ev.command = [s](int id, int code) {
        if (code == NotifyClicked) layersCommand(*s, id);
    };
    ev.paint = [s](Surface& client) { paintPenSamples(*s, client); };
    ev.mouseDown = [s](MouseButton b, int x, int y) {
        if (b == MouseButton::Left || b == MouseButton::Right) penSampleClicked(*s, x, y);
    };
}
