#include "viewer/windows/viewer_panels.h"

#include <vector>

#include "platform/gui/accelerators.h"
#include "platform/gui/panels.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/furniture_panel.h"
#include "viewer/windows/legend_panel.h"
#include "viewer/windows/printer_panel.h"

namespace {

struct PanelRow {
    ViewerPanel which;
    const char* templateName;
};
const PanelRow kPanels[kViewerPanelCount] = {
    {ViewerPanel::Move, "Move"},         {ViewerPanel::LightSource, "LightSource"},
    {ViewerPanel::Layers, "Layers"},     {ViewerPanel::Parameters, "Parameters"},
    {ViewerPanel::Driving, "Driving"},   {ViewerPanel::Printer, "Printer"},
    {ViewerPanel::Furniture, "Furniture"}, {ViewerPanel::Legend, "Legend"},
};

int slot(ViewerPanel which) { return int(which); }

}  // namespace

bool* panelFlag(ViewerState& v, ViewerPanel which)
{
    PanelFlags& f = v.panels;
    switch (which) {
    case ViewerPanel::Move: return &f.moveShown;
    case ViewerPanel::LightSource: return &f.lightShown;
    case ViewerPanel::Layers: return &f.layersShown;
    case ViewerPanel::Parameters: return &f.parametersShown;
    case ViewerPanel::Driving: return &f.drivingShown;
    case ViewerPanel::Printer: return nullptr;
    case ViewerPanel::Furniture: return &f.furnitureShown;
    case ViewerPanel::Legend: return &f.legendShown;
    }
    return nullptr;
}

Panel* viewerPanel(const ViewerState& v, ViewerPanel which) { return v.panelWindows[slot(which)]; }

void destroyPanels(ViewerState& v)
{
    setRoutingPanels({});
    for (const PanelRow& row : kPanels) {
        Panel*& p = v.panelWindows[slot(row.which)];
        if (!p) continue;
        v.panelPlaces[slot(row.which)] = panelRect(p);
        v.panelPlaced[slot(row.which)] = true;
        Panel* gone = p;
        p = nullptr;  // the destroyed handler must not touch a panel that is going
        destroyPanel(gone);
    }
}

void createPanels(ViewerState& v)
{
    if (!v.mainWindow) return;
    destroyPanels(v);
    std::vector<Panel*> routing;
    for (const PanelRow& row : kPanels) {
        const DialogTemplate* t = findDialog(v.language.module.resources, row.templateName);
        if (!t) continue;  // a module without the template gives no panel
        ViewerPanel which = row.which;
        PanelEvents ev;
        ViewerState* state = &v;
        // the close box hides the panel and clears its flag
        ev.closeRequested = [state, which] {
            if (Panel* p = viewerPanel(*state, which)) showPanel(p, false);
            if (bool* flag = panelFlag(*state, which)) *flag = false;
        };
        ev.command = [state, which](int id, int notification) {
            if (which == ViewerPanel::Printer && notification == NotifyClicked) {
                printerPanelCommand(*state, id == IdCancel ? 2217 : id);
                return;
            }
            if (which == ViewerPanel::Furniture && notification == NotifyClicked) {
                furniturePanelCommand(*state, id);
                return;
            }
            if (which == ViewerPanel::Legend && notification == NotifyClicked) {
                legendPanelCommand(*state, id == IdCancel ? 292 : id);
                return;
            }
            if (id == IdCancel) {
                if (Panel* p = viewerPanel(*state, which)) showPanel(p, false);
                if (bool* flag = panelFlag(*state, which)) *flag = false;
            }
        };
        if (which == ViewerPanel::Furniture) ev.closeRequested = [state] { furniturePanelCommand(*state, IdCancel); };
        if (which == ViewerPanel::Legend) {
            ev.paint = [state](Surface& client) { paintLegendPanel(*state, client); };
            ev.closeRequested = [state] { legendPanelCommand(*state, 292); };
        }
        Panel* p = createPanel(*t, v.mainWindow, ev);
        v.panelWindows[slot(which)] = p;
        if (p && v.panelPlaced[slot(which)]) setPanelRect(p, v.panelPlaces[slot(which)]);
        routing.push_back(p);
    }
    setRoutingPanels(routing);
}

void placePanels(ViewerState& v)
{
    for (const PanelRow& row : kPanels) {
        Panel* p = v.panelWindows[slot(row.which)];
        bool* flag = panelFlag(v, row.which);
        if (p && flag) showPanel(p, *flag);
    }
    if (v.planWindow) showWindow(v.planWindow, v.panels.planShown);
}

void showViewerPanel(ViewerState& v, ViewerPanel which)
{
    Panel* p = v.panelWindows[slot(which)];
    if (bool* flag = panelFlag(v, which)) *flag = true;
    if (!p) return;
    showPanel(p, true);
    raisePanel(p);
}
