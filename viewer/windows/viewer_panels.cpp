// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/windows/viewer_panels.h"

#include <vector>

#include "platform/core/messages.h"
#include "platform/gui/accelerators.h"
#include "platform/gui/panels.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/furniture_panel.h"
#include "viewer/windows/legend_panel.h"
#include "viewer/windows/motion_commands.h"
#include "viewer/windows/panel_kinds.h"
#include "viewer/windows/plan_window.h"
#include "viewer/windows/printer_panel.h"

namespace {

using BindPanel = void (*)(ViewerState& v, PanelEvents& ev);

// The Printer, Furniture and Legend panels' own handlers; their Cancel and close box are buttons
// of their own (2217, the Furniture panel's Cancel, 292).
void bindPrinterPanel(ViewerState& v, PanelEvents& ev)
{
    // Only the command handler is replaced; the close box keeps the default from createPanels and
    // goes through hideViewerPanel.
    ev.command = [state = &v](int id, int notification) {
        if (notification == NotifyClicked) printerPanelCommand(*state, id == IdCancel ? 2217 : id);
    };
}

void bindFurniturePanel(ViewerState& v, PanelEvents& ev)
{
    ev.command = [state = &v](int id, int notification) {
        if (notification == NotifyClicked) furniturePanelCommand(*state, id);
    };
    ev.closeRequested = [state = &v] { furniturePanelCommand(*state, IdCancel); };
}

void bindLegendPanel(ViewerState& v, PanelEvents& ev)
{
    ev.command = [state = &v](int id, int notification) {
        if (notification == NotifyClicked) legendPanelCommand(*state, id == IdCancel ? 292 : id);
    };
    ev.paint = [state = &v](Surface& client) { paintLegendPanel(*state, client); };
    ev.closeRequested = [state = &v] { legendPanelCommand(*state, 292); };
}

// One row per panel. `templateName` is looked up in the language module, and `bind` replaces the
// default handlers it needs to; a null `bind` would leave the defaults in force.
struct PanelRow {
    ViewerPanel which;
    const char* templateName;
    BindPanel bind;  // its buttons, clicks and paint
};
// The row order is also the order of creation, of key routing and of raising in showPanels, so
// among overlapping panels shown there the last row ends on top.
const PanelRow kPanels[kViewerPanelCount] = {
    {ViewerPanel::Move, "Move", bindMovePanel},
    {ViewerPanel::LightSource, "LightSource", bindLightPanel},
    {ViewerPanel::Layers, "Layers", bindLayersPanel},
    {ViewerPanel::Parameters, "Parameters", bindParametersPanel},
    {ViewerPanel::Driving, "Driving", bindDrivingPanel},
    {ViewerPanel::Printer, "Printer", bindPrinterPanel},
    {ViewerPanel::Furniture, "Furniture", bindFurniturePanel},
    {ViewerPanel::Legend, "Legend", bindLegendPanel},
};

// The docked panels in dockPanels' order.
const ViewerPanel kDocked[kDockedCount] = {ViewerPanel::Layers, ViewerPanel::LightSource, ViewerPanel::Move,
                                           ViewerPanel::Parameters, ViewerPanel::Driving};
constexpr int kDockMargin = 2;   // pixels between a docked panel and the main window's edge
constexpr int kDockBelowTop = 40;  // the top panels stay clear of the title and the menu bar

// The enum value is the index into panelWindows, panelPlaces and panelPlaced, so new values must
// stay within those arrays.
int slot(ViewerPanel which) { return int(which); }

bool isDocked(ViewerPanel which)
{
    for (ViewerPanel d : kDocked)
        if (d == which) return true;
    return false;
}

void fillPanel(ViewerState& v, ViewerPanel which)
{
    switch (which) {
    case ViewerPanel::Parameters: fillParametersPanel(v, true); break;
    case ViewerPanel::Layers: fillLayersPanel(v); break;
    case ViewerPanel::LightSource: fillLightPanel(v); break;
    case ViewerPanel::Driving: fillDrivingPanel(v); break;
    case ViewerPanel::Legend: RefreshLegendPanel(v); break;
    case ViewerPanel::Furniture: setFurniturePanel(v); break;  // the current object
    default: break;  // Move has no fields; the Printer panel is filled by its command
    }
}

}  // namespace

// Returns a pointer into v.panels, so callers can both read and set the flag. Null means the
// panel's visibility is not remembered, as for Printer, and callers that may meet that panel must
// test for it.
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
    // Key routing is emptied first, so it holds no panel that is about to be destroyed.
    setRoutingPanels({});
    for (const PanelRow& row : kPanels) {
        Panel*& p = v.panelWindows[slot(row.which)];
        if (!p) continue;
        // The rectangle must be read while the window still exists; createPanels uses it to put an
        // undocked panel back where it was.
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
    PanelFlags flags = v.panels;  // destroying a panel must not forget that it was shown
    destroyPanels(v);
    showBusyCursor();
    std::vector<Panel*> routing;
    for (const PanelRow& row : kPanels) {
        const DialogTemplate* t = findDialog(v.language.module.resources, row.templateName);
        if (!t) continue;  // a module without the template gives no panel
        ViewerPanel which = row.which;
        PanelEvents ev;
        ViewerState* state = &v;
        ev.command = [state, which](int id, int) {
            if (id == IdCancel) hideViewerPanel(*state, which);
        };
        // the close box hides the panel and clears its flag, unless the panel says otherwise
        ev.closeRequested = [state, which] { hideViewerPanel(*state, which); };
        if (row.bind) row.bind(v, ev);
        // while the earth shakes a panel takes nothing: a button or Escape ends the shake
        ev.command = [state, inner = std::move(ev.command)](int id, int code) {
            if (state->motion.quaking) {
                if (code == NotifyClicked) state->motion.quaking = false;
                return;
            }
            if (inner) inner(id, code);
        };
        Panel* p = createPanel(*t, v.mainWindow, ev);
        v.panelWindows[slot(which)] = p;
        if (p && v.panelPlaced[slot(which)] && !isDocked(which)) setPanelRect(p, v.panelPlaces[slot(which)]);
        routing.push_back(p);
    }
    setRoutingPanels(routing);
    // a running motion shows the eye and the path in the panels as it goes
    v.motionHooks.viewFieldsChanged = [state = &v] { fillParametersPanel(*state, false); };
    v.motionHooks.drivingFieldsChanged = [state = &v] { fillDrivingPanel(*state); };
    v.motionHooks.frameRateChanged = [state = &v] { fillFramesField(*state); };
    v.panels = flags;
    if (v.panels.parametersShown || v.panels.drivingShown) fillParametersPanel(v, true);
    acceptFileDrops(v.mainWindow, true);
    placePanels(v);
    showPanels(v);
    restoreCursor();
}

// Works out positions only and moves nothing; just the width and height of `sizes` count. In a
// main window of 1000 x 700 at (0, 0), a Layers panel 300 high gets top 700 - 300 - 2 = 398, and a
// Light panel 150 high sits on it with top 248. Layers must be placed before Light, and Move
// before Parameters, because the second of each pair is set against the first.
void dockPanels(const WindowRect& main, const WindowRect sizes[kDockedCount], WindowRect placed[kDockedCount])
{
    auto at = [&](int which, int left, int top) {
        placed[which] = {left, top, left + sizes[which].width(), top + sizes[which].height()};
    };
    at(DockLayers, main.left + kDockMargin, main.bottom - sizes[DockLayers].height() - kDockMargin);
    at(DockLight, main.left + kDockMargin, placed[DockLayers].top - sizes[DockLight].height());
    at(DockMove, main.right - sizes[DockMove].width() - kDockMargin, main.top + kDockBelowTop);
    at(DockParameters, placed[DockMove].left - sizes[DockParameters].width(), main.top + kDockBelowTop);
    at(DockDriving, main.right - sizes[DockDriving].width() - kDockMargin,
       main.bottom - sizes[DockDriving].height() - kDockMargin);
}

void placePanels(ViewerState& v)
{
    if (v.mainWindow) {
        WindowRect sizes[kDockedCount], placed[kDockedCount];
        // The index i stands for the same panel in kDocked, `sizes` and `placed`, so kDocked must
        // keep step with the Dock constants used in dockPanels.
        for (int i = 0; i < kDockedCount; ++i)
            if (Panel* p = viewerPanel(v, kDocked[i])) sizes[i] = panelRect(p);
        dockPanels(windowRect(v.mainWindow), sizes, placed);
        for (int i = 0; i < kDockedCount; ++i)
            if (Panel* p = viewerPanel(v, kDocked[i])) movePanel(p, placed[i].left, placed[i].top);
    }
    for (ViewerPanel which : kDocked) {
        Panel* p = viewerPanel(v, which);
        if (!p) continue;
        // The flag pointer needs no null test here, because each panel in kDocked has a flag. A
        // panel already visible is not filled again, so moving the main window does not overwrite
        // its fields.
        bool shown = *panelFlag(v, which);
        // a panel the parameter file shows at start-up would otherwise come up with empty fields
        if (shown && !panelVisible(p)) fillPanel(v, which);
        showPanel(p, shown);
    }
    if (v.planWindow) showWindow(v.planWindow, v.panels.planShown);
}

void showPanels(ViewerState& v)
{
    for (const PanelRow& row : kPanels) {
        Panel* p = viewerPanel(v, row.which);
        bool* flag = panelFlag(v, row.which);
        if (!p || !flag) continue;  // the Printer panel is shown only by its command
        if (!*flag) {
            showPanel(p, false);
            continue;
        }
        // Unlike placePanels, this fills a panel even when it is already visible, and it covers
        // the undocked panels too.
        fillPanel(v, row.which);
        showPanel(p, true);
        raisePanel(p);
        updatePanelNow(p);
    }
}

void showViewerPanel(ViewerState& v, ViewerPanel which)
{
    // The flag is set even if the panel does not exist, so a later createPanels will show it.
    if (bool* flag = panelFlag(v, which)) *flag = true;
    if (which == ViewerPanel::Driving) fillParametersPanel(v, true);  // driving shows in both
    Panel* p = viewerPanel(v, which);
    if (!p) return;
    // For the Printer panel this fills nothing, so its fields have to be set with
    // fillPrinterPanel.
    fillPanel(v, which);
    showPanel(p, true);
    raisePanel(p);
}

void hideViewerPanel(ViewerState& v, ViewerPanel which)
{
    // The window is kept, so its position and controls are still there when it is shown again.
    if (Panel* p = viewerPanel(v, which)) showPanel(p, false);
    if (bool* flag = panelFlag(v, which)) *flag = false;
}

void refreshPanel(ViewerState& v, ViewerPanel which) { fillPanel(v, which); }

// ---- Fields ----------------------------------------------------------------------------------

void setFieldText(const ViewerState& v, Panel* p, int id, const std::string& text)
{
    // A missing panel, or a template without this control, is passed over, so callers need not
    // test for either.
    if (!p || !hasControl(p, id)) return;
    if (motionRunning(v) && controlHasFocus(p, id)) return;  // the user is typing there
    if (controlText(p, id) == text) return;  // no change: no notification, no repaint
    setControlText(p, id, text);
}

void setNumberField(const ViewerState& v, Panel* p, int id, double value)
{
    setFieldText(v, p, id, numberFieldText(value));
}

void setIntegerField(const ViewerState& v, Panel* p, int id, long value)
{
    setFieldText(v, p, id, integerFieldText(value));
}

FieldValue getNumberField(const Panel* p, int id) { return readNumberField(controlText(p, id, kFieldChars)); }
FieldValue getIntegerField(const Panel* p, int id) { return readIntegerField(controlText(p, id, kFieldChars)); }

void reportFields(const FieldReport& report)
{
    std::string text = fieldReportText(report);
    // The text is passed as an argument and not as the format, so a percent sign in it is shown as
    // it stands.
    if (!text.empty()) showError("%s", text.c_str());
}

// ---- Shared steps of the panels' buttons -------------------------------------------------------

void focusMainWindow(ViewerState& v)
{
    if (v.mainWindow) focusWindow(v.mainWindow);
}

void sendToMainWindow(ViewerState& v, int command)
{
    if (!v.mainWindow) return;
    // The focus moves after the command, so it ends on the main window even if the command moved
    // it elsewhere. focusMainWindow tests the window again, in case the command closed it.
    sendCommand(v.mainWindow, command);
    focusMainWindow(v);
}

void redrawPlanWhenShown(ViewerState& v)
{
    // A hidden plan is not redrawn, so its picture stays as last drawn until redrawPlanWindow
    // runs.
    if (v.planWindow && windowVisible(v.planWindow)) redrawPlanWindow(v);
}
