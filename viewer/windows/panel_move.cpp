// SPDX-License-Identifier: GPL-3.0-or-later
// The Move panel: each button is a step command of the main window, which keeps the focus.
#include <iterator>

#include "viewer/command_ids.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/panel_kinds.h"
#include "viewer/windows/viewer_panels.h"

namespace {

struct MoveButton {
    int id;
    int command;
};
const MoveButton kMoveButtons[] = {
    {501, VC_TOWARDS},
    {502, VC_AWAY},
    {503, VC_FORWARD},
    {504, VC_BACKWARD},
    {505, VC_HIGHER},
    {506, VC_LOWER},
    {221, VC_LEFT},  // the command shifts the driven path instead while driving
    {222, VC_RIGHT},
    {188, VC_ON_GROUND},
    {189, VC_EARTHQUAKE},
};

void moveCommand(ViewerState& v, int id)
{
    if (id == IdCancel) return hideViewerPanel(v, ViewerPanel::Move);
    for (const MoveButton& b : kMoveButtons)
        if (b.id == id) return sendToMainWindow(v, b.command);
}

}  // namespace

void bindMovePanel(ViewerState& v, PanelEvents& ev)
{
    ViewerState* s = &v;
    ev.command = [s](int id, int code) {
        if (code == NotifyClicked) moveCommand(*s, id);
    };
}
