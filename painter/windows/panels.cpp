// The panels' call points. The panel windows themselves come with the panel framework; until
// then the commands keep the visibility flags, so the menu ticks and the parameter file hold.
#include "painter/windows/painter_windows.h"

namespace {

struct PanelCommandRow {
    int command;
    PanelId panel;
};
const PanelCommandRow PANEL_COMMANDS[] = {
    {186, PANEL_LEGEND},       {211, PANEL_SELECT_COLOUR}, {212, PANEL_VIEWING},      {220, PANEL_FLOAT_TOOL},
    {227, PANEL_PALETTE_STRIP}, {228, PANEL_LAYER_NAMES},  {229, PANEL_DEPTH_TABLE},  {230, PANEL_DEPTH_CTL},
    {235, PANEL_AREA_TABLE},   {236, PANEL_VOLUME_TABLE},  {699, PANEL_AXIS3D},
};

}  // namespace

void createPanels(PainterState&) {}
void destroyPanels(PainterState&) {}
void showPanels(PainterState&) {}
void placePanels(PainterState&) {}

void refreshPanels(PainterState& p) { requestRedraw(p.engine.view); }
void refreshLayerPanels(PainterState&) {}
void refreshTablePanels(PainterState&) {}

void panelCommand(PainterState& p, int id)
{
    for (const PanelCommandRow& r : PANEL_COMMANDS)
        if (r.command == id) {
            p.panelShown[r.panel] = !p.panelShown[r.panel];
            showPanels(p);
            return;
        }
}

void savePanelPositions(PainterState&) {}

void resetPanelPositions(PainterState& p)
{
    for (bool& shown : p.panelShown) shown = false;
    p.panelShown[PANEL_PALETTE_STRIP] = p.panelShown[PANEL_FLOAT_TOOL] = true;
    showPanels(p);
}

void setPanelMenus(PainterState&) {}
