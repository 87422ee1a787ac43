// SPDX-License-Identifier: GPL-3.0-or-later
// The plan picture without a window: the drawing of the main window's first full paint.
#include <cstdlib>
#include <memory>

#include "painter/windows/painter_windows.h"
#include "platform/core/messages.h"
#include "painter_engine/painter_plan.h"
#include "platform/gui/loop.h"
#include "platform/core/picture_file.h"

int runPainterPlan(int argc, char** argv, const PlanPictureOptions& o)
{
    // the platform named in the environment (the display a window would use), else offscreen;
    // labels need the text engine either way
    startGuiApplication(argc, argv, getenv("QT_QPA_PLATFORM") == nullptr);
    auto state = std::make_unique<PainterState>();  // tens of kilobytes: not on the stack
    PainterState& p = *state;
    resetPainterState(p);
    if (!openModel(p, o.modelPath)) return 2;
    PainterEngine& e = p.engine;
    PainterView& v = e.view;
    selectColourScheme(e.palette);
    if (o.haveBearing) v.bearing = o.bearing;
    if (o.haveTilt) v.tilt = o.tilt;
    askDisplayResolution(v);
    setBitmapSize(v, o.width, o.height);
    fitScale(v, e.model);
    refreshGeometry(v, e.model);
    bool ok = createPlanBitmap(e);
    if (ok) drawPlan(e);
    releaseOpenModel(p);
    if (!ok) return 2;
    if (!writePng(e.plan, o.outPath)) {
        showError("Cannot write the picture <%s>", o.outPath.c_str());
        return 2;
    }
    return 0;
}
