// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/windows/plan_window.h"

#include "platform/core/strings.h"
#include "platform/gui/window.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/placement.h"

namespace {

// Keeps the drawn plan in a bitmap and puts the eye marker over its copy on the window's screen
// surface. createPlanWindow routes the window's events here: a paint copies the bitmap, a new size
// draws the plan again, and moveEyeMarker touches only the marker. A mouse press, drag and release
// are joined by planButtonHeld; they change the camera in the settings and have the perspective
// picture redrawn. Closing only hides the window, while destroying it clears v.planWindow, which
// the drawing functions test.
constexpr int kDefaultWidth = 320, kDefaultHeight = 240;

PlanInputs planInputs(const ViewerState& v)
{
    return PlanInputs{v.store, v.settings, v.view, v.palette, v.persp.furniture, v.persp.nFurniture};
}

void paintPlan(ViewerState& v)
{
    PlanView& pv = v.plan;
    // Nothing has been drawn yet, so there is no bitmap to copy.
    if (pv.planBitmap.width < 1 || pv.width < 1 || pv.height < 1) return;
    paintSurface(v.planWindow, pv.planBitmap);
    pv.markerDrawn = false;  // the copy just covered it
    WindowRect changed;
    UpdateEyeMarker(pv, windowScreen(v.planWindow), planInputs(v), changed);
}

void sizePlan(ViewerState& v, int width, int height)
{
    // A minimised window has no client area worth drawing, and an unchanged size needs no new
    // picture.
    if (windowMinimised(v.planWindow) || (width == v.plan.width && height == v.plan.height)) return;
    redrawPlanWindow(v);
}

// The window stays alive, so setting planShown again is enough for placePanels to bring it back.
void closePlan(ViewerState& v)
{
    showWindow(v.planWindow, false);
    v.panels.planShown = false;
    savePlacement("Pos_PlanWindow", v.planWindow);
}

void destroyedPlan(ViewerState& v)
{
    // Saved first, while the window pointer is still set; savePlacement does nothing with a null
    // one.
    savePlacement("Pos_PlanWindow", v.planWindow);
    v.plan.planBitmap = Surface{};
    v.panels.planShown = false;
    v.planWindow = nullptr;
}

void planKey(ViewerState& v, const KeyStroke& k)
{
    if (k.virtualKey == VkEscape) {
        if (!v.motion.driving) closePlan(v);
        return;
    }
    // an arrow turns here and again in the main window: twice the step
    arrowKey(v, k.virtualKey);
    arrowKey(v, k.virtualKey);
}

// Right beside the marker a direction means little, so the bearing from when the button went down
// serves there; planMouseDown must have set it.
void aimAt(ViewerState& v, int x, int y)
{
    BearingFromPlanPoint(v.plan, v.view, x, y, v.planBearAtStart, v.settings);
}

}  // namespace

bool createPlanWindow(ViewerState& v)
{
    WindowStyle style;
    style.minimiseBox = false;
    // paintPlan covers the client area with the bitmap, so erasing first would only flicker.
    style.eraseBackground = false;
    style.cursor = CursorShape::Cross;
    style.background = v.palette.entry[BACKGROUND_INDEX];
    ViewerState* s = &v;
    WindowEvents ev;
    ev.paint = [s] { paintPlan(*s); };
    ev.resized = [s](int w, int h) { sizePlan(*s, w, h); };
    ev.closeRequested = [s] { closePlan(*s); };
    ev.destroyed = [s] { destroyedPlan(*s); };
    ev.keyDown = [s](const KeyStroke& k) { planKey(*s, k); };
    ev.mouseDown = [s](MouseButton b, int x, int y) {
        if (b != MouseButton::Middle) planMouseDown(*s, b == MouseButton::Right, x, y);
    };
    ev.mouseMove = [s](int x, int y, unsigned) { planMouseMove(*s, x, y); };
    ev.mouseUp = [s](MouseButton b, int x, int y) {
        if (b != MouseButton::Middle) planMouseUp(*s, x, y);
    };
    const WindowRect* place = v.mainRectFound ? &v.mainWindowRect : nullptr;
    TopWindow* w = createWindow(moduleString(2030), place, kDefaultWidth, kDefaultHeight, v.mainWindow, style, ev);
    v.planWindow = w;
    return w != nullptr;
}

void redrawPlanWindow(ViewerState& v)
{
    if (!v.planWindow) return;
    int w = 0, h = 0;
    clientSize(v.planWindow, w, h);
    PlanInputs in = planInputs(v);
    if (w != v.plan.width || h != v.plan.height) ResizePlan(v.plan, w, h, in);
    Surface& screen = windowScreen(v.planWindow);
    RedrawPlan(v.plan, screen, in);
    presentWindow(v.planWindow);
}

void moveEyeMarker(ViewerState& v)
{
    // Without a plan to draw on, EyeMoved is not called, so bTravel is brought in line with the
    // bearing here.
    if (!v.planWindow || v.plan.planBitmap.width < 1) {
        if (!v.motion.driving) v.settings.bTravel = v.settings.camera.bear;
        return;
    }
    WindowRect changed;
    if (!EyeMoved(v.plan, windowScreen(v.planWindow), planInputs(v), v.settings, v.motion.driving, changed)) return;
    // with a perspective picture to come, that picture reaches the screen first
    if (v.redrawPending) v.planMarkerPending = true;
    else presentWindow(v.planWindow);
}

void planMouseDown(ViewerState& v, bool right, int x, int y)
{
    // A second button pressed during a drag is ignored, so it cannot replace the starting bearing.
    if (v.planButtonHeld || v.store.nViewTriangles < 1) return;
    captureMouse(v.planWindow);
    v.planButtonHeld = true;
    v.planBearAtStart = v.settings.camera.bear;
    if (right) {
        aimAt(v, x, y);
    } else {
        const PlanView& pv = v.plan;
        // Guards the divisions below. The button stays marked as held, so planMouseUp still
        // releases the mouse.
        if (pv.planScaleX <= 0 || pv.planScaleY <= 0) return;
        Camera& c = v.settings.camera;
        // From pixel to model position: with x 30, origin 10, scale 2 and minimum 100 this gives
        // (30 - 10 + 0.5) / 2 + 100 = 110.25. North is turned round, because pixel rows count
        // downwards.
        c.eyeX = (x - pv.planOriginX + 0.5) / pv.planScaleX + v.store.minimum[0];
        c.eyeY = (pv.planOriginY - y + 0.5) / pv.planScaleY + v.store.minimum[1];
    }
    markViewChanged(v);
    requestRedraw(v);
}

void planMouseMove(ViewerState& v, int x, int y)
{
    if (!v.planButtonHeld) return;
    aimAt(v, x, y);
    moveEyeMarker(v);
    // Drawn at once instead of requested, so the picture keeps up with the drag.
    redrawPerspectiveNow(v, true);
}

void planMouseUp(ViewerState& v, int x, int y)
{
    // A release without an accepted press, such as one on an empty model, changes nothing.
    if (!v.planButtonHeld) return;
    aimAt(v, x, y);
    markViewChanged(v);
    requestRedraw(v);
    releaseMouse();
    v.planButtonHeld = false;
}
