// SPDX-License-Identifier: GPL-3.0-or-later
// The Move panel: each button is a step command of the main window, which keeps the focus.
#include <iterator>

#include "viewer/viewer_state.h"
#include "viewer/windows/panel_kinds.h"
#include "viewer/windows/viewer_panels.h"

namespace {

struct MoveButton {
    int id;
    int command;
};
const MoveButton kMoveButtons[] = {
    {501, 1007},  // Towards
    {502, 1006},  // Away
    {503, 1005},  // Forward
    {504, 1004},  // Backward
    {505, 1003},  // Higher
    {506, 1002},  // Lower
    {221, 1100},  // Left: the command shifts the driven path instead while driving
    {222, 1101},  // Right
    {188, 1080},  // Grounded
    {189, 1081},  // E-quake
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
