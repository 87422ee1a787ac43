// SPDX-License-Identifier: GPL-3.0-or-later
// The Move panel: each button is a step command of the main window, which keeps the focus.
#include <iterator>

#include "lang/move_controls.h"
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
    {MOVE_TOWARDS, VC_TOWARDS},
    {MOVE_AWAY, VC_AWAY},
    {MOVE_FORWARD, VC_FORWARD},
    {MOVE_BACKWARD, VC_BACKWARD},
    {MOVE_HIGHER, VC_HIGHER},
    {MOVE_LOWER, VC_LOWER},
    {MOVE_LEFT, VC_LEFT},  // the command shifts the driven path instead while driving
    {MOVE_RIGHT, VC_RIGHT},
    {MOVE_GROUNDED, VC_ON_GROUND},
    {MOVE_EARTHQUAKE, VC_EARTHQUAKE},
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
