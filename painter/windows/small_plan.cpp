// The small plan's call points. Its window comes with the small plan itself; until then the
// command keeps the flag the menu ticks and the parameter file read.
#include "painter/windows/painter_windows.h"

#include "platform/gui/loop.h"

void createSmallPlan(PainterState&) {}
void destroySmallPlan(PainterState&) {}

void toggleSmallPlan(PainterState& p)
{
    p.smallPlanShown = !p.smallPlanShown;
    p.engine.view.overviewShown = false;  // nothing draws the overview yet
}

void armSmallPlanTimer(PainterState& p, int)
{
    if (!p.smallPlanWindow) return;
}

void hideSmallPlan(PainterState& p) { p.smallPlanShown = false; }
void fitOverview(PainterState&) {}
void saveSmallPlanPosition(PainterState&) {}
