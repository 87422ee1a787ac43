// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter/windows/small_plan.h"

#include <algorithm>

#include "painter/language.h"
#include "painter/painter_settings.h"
#include "painter/windows/panels.h"
#include "painter_engine/painter_plan.h"
#include "platform/core/messages.h"
#include "platform/gui/loop.h"
#include "platform/gui/panels.h"
#include "platform/gui/window.h"

namespace {

// Keeps a second window with an overview of the whole model, in which a click is passed on to move
// the main view. Its size and scale live in the o-fields of the view, its drawing in the engine's
// overview surface, and an empty surface means it must be rendered afresh. fitOverview works out
// the scale from the client size, renderOverview makes the surface and draws on it, and the paint
// handler copies the result to the window. Moves, clicks and showing the window go through a timer
// that waits while the main plan is drawing. The shown flag has to be set before rendering, since
// renderOverview does nothing without it.
constexpr const char* POSITION_VALUE = "SmallPlanPos";
constexpr PanelRect DEFAULT_PLACE = {128, 64, 256, 192};

// Size and centre are stored together because fitOverview derives the scale from the first and the
// limits from the second. The halves are whole pixels: a width of 255 gives a centre of 127.
void storeClientSize(PainterState& p, int width, int height)
{
    PainterView& v = p.engine.view;
    v.oWidth = width;
    v.oHeight = height;
    v.oCx = width / 2;
    v.oCy = height / 2;
}

// Leaves a surface of no width, which paintSmallPlan and smallPlanTimerFired take as the sign to
// call renderOverview. Needed whenever the size of the picture no longer fits the window.
void discardBitmap(PainterState& p) { p.engine.overview = Surface{}; }

// The overview as the window shows it: drawn when marked, copied, the main view outlined.
void paintSmallPlan(PainterState& p)
{
    TopWindow* w = p.smallPlanWindow;
    PainterEngine& e = p.engine;
    if (!w || !p.modelLoaded) return;
    // A missing picture is rendered even while the view is busy; one that is merely out of date
    // waits until it is not, and the old picture is copied meanwhile.
    if (e.overview.width <= 0) renderOverview(p);
    else if (e.view.overviewRedrawWanted && !e.view.busy) drawOverview(e);
    Surface& picture = p.smallPlanPicture;
    std::string title;
    if (!paintOverview(e, picture, title)) return;
    paintSurface(w, picture);
    setWindowTitle(w, title);
}

void closeSmallPlan(PainterState& p, bool refresh)
{
    // The timer is stopped before hiding so that it cannot fire for a closed window, and
    // planTimerRunning is kept in step with it.
    killTimer(p.smallPlanWindow, TIMER_SMALL_PLAN);
    p.planTimerRunning = false;
    if (p.smallPlanWindow) showWindow(p.smallPlanWindow, false);
    setSmallPlanShown(p, false);
    p.engine.view.repaintPending = true;
    if (refresh) refreshGeometryUnlessBusy(p);
}

WindowEvents smallPlanEvents(PainterState& p)
{
    WindowEvents ev;
    ev.paint = [&p] { paintSmallPlan(p); };
    ev.moved = [&p] {
        // While the flag is off, a move only records the place and marks the overview for
        // redrawing; no timer is started for a window that is not shown.
        if (!p.smallPlanShown) {
            recordSmallPlanRect(p);
            p.engine.view.overviewRedrawWanted = true;
            return;
        }
        p.engine.view.overviewRedrawWanted = true;
        // A timer already armed is left alone, so a long drag does not keep pushing the redraw
        // back.
        if (!timerArmed(p.smallPlanWindow, TIMER_SMALL_PLAN)) armSmallPlanTimer(p, SMALL_PLAN_INTERVAL_MS);
        p.copyPending = true;
    };
    ev.resized = [&p](int width, int height) {
        PainterView& v = p.engine.view;
        p.copyPending = true;
        // the client size against the client size: a window without a frame is as big as its
        // client, so against the window's size a real resize would pass for none
        if (width == p.engine.view.oWidth && height == p.engine.view.oHeight) {
            refreshGeometryUnlessBusy(p);
            return;
        }
        // Stored before fitScale and the refresh, and it also becomes the size the next resize
        // event is compared with.
        storeClientSize(p, width, height);
        // the main view shows the whole model again, its centre kept
        v.w = v.fullW;
        v.h = v.fullH;
        if (p.smallPlanShown && p.modelLoaded) {
            v.ox = p.engine.model.xCentre;
            v.oy = p.engine.model.yCentre;
            // The old surface has the old size; dropping it makes the next paint render one for
            // the new client area.
            discardBitmap(p);
        }
        if (p.modelLoaded) fitScale(v, p.engine.model);
        refreshGeometryUnlessBusy(p);
    };
    ev.closeRequested = [&p] { closeSmallPlan(p, true); };
    ev.destroyed = [&p] {
        killTimer(p.smallPlanWindow, TIMER_SMALL_PLAN);
        p.planTimerRunning = false;
    };
    ev.mouseDown = [&p](MouseButton button, int x, int y) {
        // Clicks are ignored while the view is busy, since overviewClick would change the view in
        // the middle of a drawing.
        if (button == MouseButton::Middle || !p.modelLoaded || p.engine.view.busy) return;
        overviewClick(p.engine, x, y);
        // Fitted again after the click, so the overview's scale, limits and clip codes agree with
        // the view before both plans are redrawn. The overview follows on the timer, which lets
        // the main plan go first.
        fitOverview(p);
        requestRedraw(p.engine.view);
        armSmallPlanTimer(p, SMALL_PLAN_RETRY_MS);
    };
    return ev;
}

}  // namespace

// ---- Window --------------------------------------------------------------------------------

void createSmallPlan(PainterState& p)
{
    if (p.smallPlanWindow) return;
    const DialogTemplate* t = findDialog(p.language.module.resources, "SmallPlan");
    if (!t) return;  // a module without the template has no small plan
    WindowRect size = dialogUnitsToPixels(t->font, t->rect);
    WindowStyle style;
    style.minimiseBox = style.maximiseBox = false;
    style.eraseBackground = false;  // the overview covers the whole client area
    // Whether the user can resize the window is decided by the template's frame style, so it can
    // differ between language modules.
    style.sizing = (t->style & DialogThickFrame) != 0;
    p.smallPlanWindow = createWindow(t->caption, nullptr, size.width(), size.height(), p.mainWindow, style,
                                     smallPlanEvents(p));
    showWindow(p.smallPlanWindow, false);
    // The client area can be smaller than the window, so it is asked for and not taken from the
    // size above.
    int cw = 0, ch = 0;
    clientSize(p.smallPlanWindow, cw, ch);
    storeClientSize(p, cw, ch);
}

void destroySmallPlan(PainterState& p)
{
    TopWindow* w = p.smallPlanWindow;
    if (!w) return;
    // Stopped while the window still exists. The member is then cleared before destroyWindow, so
    // handlers running during the destruction find no window to paint or arm.
    killTimer(w, TIMER_SMALL_PLAN);
    p.planTimerRunning = false;
    p.smallPlanWindow = nullptr;
    destroyWindow(w);
    discardBitmap(p);
}

void setSmallPlanShown(PainterState& p, bool shown)
{
    p.smallPlanShown = shown;
    p.settings.panels.plan = shown;
    // The flag can be on without a window, for instance when the module has no template; the
    // engine is told the overview is shown only when there is one.
    p.engine.view.overviewShown = shown && p.smallPlanWindow;
}

// Shows or hides the window and its timer without touching the shown flag or the settings; callers
// set those through setSmallPlanShown.
void showSmallPlan(PainterState& p, bool show)
{
    TopWindow* w = p.smallPlanWindow;
    if (!w) return;
    p.engine.view.overviewShown = show;
    if (!show) {
        killTimer(w, TIMER_SMALL_PLAN);
        p.planTimerRunning = false;
        showWindow(w, false);
        return;
    }
    p.engine.view.overviewRedrawWanted = true;
    p.copyPending = true;
    showWindow(w, true);
    raiseWindow(w);
    if (!timerArmed(w, TIMER_SMALL_PLAN)) armSmallPlanTimer(p, SMALL_PLAN_INTERVAL_MS);
}

void toggleSmallPlan(PainterState& p)
{
    PainterView& v = p.engine.view;
    // Marked busy so that refreshes asked for by window events during the switch are skipped and a
    // single one follows at the end. The earlier value is put back, so a toggle made during a
    // drawing does not end that drawing's busy state.
    bool wasBusy = v.busy;
    v.busy = true;
    discardBitmap(p);
    // Without a window the result is false, so the flag cannot be switched on for a small plan
    // that does not exist.
    bool show = !p.smallPlanShown && p.smallPlanWindow;
    setSmallPlanShown(p, show);
    if (show) {
        p.copyPending = true;
        // Comes after the flag and before the window is shown, so the first paint finds a scale
        // that fits.
        if (p.modelLoaded) fitOverview(p);
    }
    showSmallPlan(p, show);
    v.busy = wasBusy;
    refreshGeometryUnlessBusy(p);
}

// Clears the flag in the settings as well as hiding; showSmallPlan alone would leave the small
// plan marked as shown.
void hideSmallPlan(PainterState& p)
{
    setSmallPlanShown(p, false);
    showSmallPlan(p, false);
}

void saveSmallPlanPosition(PainterState& p) { recordSmallPlanRect(p); }

// ---- Placement -----------------------------------------------------------------------------

void placeSmallPlan(PainterState& p)
{
    TopWindow* w = p.smallPlanWindow;
    p.planTimerRunning = false;
    if (!w) return;
    PanelRect r;
    if (readWindowPosition(POSITION_VALUE, r)) {
        // A stored size below the minimum is raised to it, and right and bottom are recomputed so
        // the remembered rectangle matches the size used.
        p.smallPlanWidth = std::max<int>(SMALL_PLAN_MIN_SIZE, int(r.right - r.left));
        p.smallPlanHeight = std::max<int>(SMALL_PLAN_MIN_SIZE, int(r.bottom - r.top));
        r.right = r.left + p.smallPlanWidth;
        r.bottom = r.top + p.smallPlanHeight;
    } else {
        WindowRect now = windowRect(w);
        // The default supplies the left and top for the placement, while the size stays the
        // window's own: a 300 by 220 window, if above the minimum, is placed at (128, 64, 428,
        // 284).
        r = DEFAULT_PLACE;
        p.smallPlanWidth = std::max(SMALL_PLAN_MIN_SIZE, now.width());
        p.smallPlanHeight = std::max(SMALL_PLAN_MIN_SIZE, now.height());
    }
    p.smallPlanRemembered = r;
    setWindowPlacement(w, {int(r.left), int(r.top), int(r.left) + p.smallPlanWidth, int(r.top) + p.smallPlanHeight});
    // The client size is read back after the placement, because the frame's share of the window is
    // not known beforehand.
    int cw = 0, ch = 0;
    clientSize(w, cw, ch);
    storeClientSize(p, cw, ch);
    p.engine.view.overviewRedrawWanted = true;
    writeWindowPosition(POSITION_VALUE, p.smallPlanRemembered);
}

void recordSmallPlanRect(PainterState& p)
{
    TopWindow* w = p.smallPlanWindow;
    if (!w) return;
    WindowRect r;
    // The placement is preferred, with the window's present rectangle as the fallback when it
    // cannot be had.
    if (!windowPlacement(w, r)) r = windowRect(w);
    int cw = 0, ch = 0;
    clientSize(w, cw, ch);
    storeClientSize(p, cw, ch);
    p.smallPlanWidth = std::max(SMALL_PLAN_MIN_SIZE, r.width());
    p.smallPlanHeight = std::max(SMALL_PLAN_MIN_SIZE, r.height());
    p.smallPlanRemembered = {r.left, r.top, r.left + p.smallPlanWidth, r.top + p.smallPlanHeight};
    writeWindowPosition(POSITION_VALUE, p.smallPlanRemembered);
}

// ---- Drawing -------------------------------------------------------------------------------

void fitOverview(PainterState& p)
{
    // Comes first because it refreshes oWidth, oHeight and the centre used below. It also means
    // that fitting writes the window's place to the settings, even with no model loaded.
    recordSmallPlanRect(p);
    PainterView& v = p.engine.view;
    PainterModel& m = p.engine.model;
    if (!p.modelLoaded) return;
    double rx, ry;
    // Following the rotation, the overview fits the extent of the view as turned; otherwise it
    // fits the model's own ranges and centre.
    if (v.options.overviewFollowsRotation) {
        rx = v.vxRange, ry = v.vyRange;
        v.ox = (v.vxMin + v.vxMax) / 2, v.oy = (v.vyMin + v.vyMax) / 2;
    } else {
        rx = m.xRange, ry = m.yRange;
        v.ox = m.xCentre, v.oy = m.yCentre;
    }
    // a unit has the same length both ways; the ranges plus one unit fit inside 2 pixels
    double sX = (v.oWidth - 4) * v.mmPerPixelX / (rx + 1);
    double sY = (v.oHeight - 4) * v.mmPerPixelY / (ry + 1);
    double s = std::min(sX, sY);
    v.oScaleX = s / v.mmPerPixelX;
    v.oScaleY = s / v.mmPerPixelY;
    if (!(v.oScaleX > 0) || !(v.oScaleY > 0)) v.oScaleX = v.oScaleY = 1;  // a window too small to fit anything
    // Ground limits of the window: half its pixels divided by the scale, either side of the
    // centre. The clip codes are computed from the finished fit, so they come after this.
    v.oxmin = v.ox - v.oCx / v.oScaleX;
    v.oxmax = v.ox + v.oCx / v.oScaleX;
    v.oymin = v.oy - v.oCy / v.oScaleY;
    v.oymax = v.oy + v.oCy / v.oScaleY;
    computeOverviewClipCodes(p.engine);
    v.overviewRedrawWanted = true;
}

void renderOverview(PainterState& p)
{
    if (!p.smallPlanShown || !p.smallPlanWindow) return;
    PainterEngine& e = p.engine;
    PainterView& v = e.view;
    discardBitmap(p);
    bool made = resizeSurface(e.overview, v.oWidth, v.oHeight);
    // A failed surface is reported and left empty; the fit below still runs, so scale and limits
    // stay current, but nothing is drawn.
    if (!made) {
        e.overview = Surface{};
        showError("CreateCompatibleBitmap() for planBitmap failed.(4)");
    } else {
        realisePalette(e.palette);
        fillSurface(e.overview, layerColourRef(e.palette, BACKGROUND_INDEX));
        releaseLayerBrushes(e.palette);
    }
    v.overviewRedrawWanted = true;
    fitOverview(p);
    if (made && p.modelLoaded) drawOverview(e);
    v.overviewRedrawWanted = false;
}

void armSmallPlanTimer(PainterState& p, int ms)
{
    TopWindow* w = p.smallPlanWindow;
    if (!w) return;
    setTimer(w, TIMER_SMALL_PLAN, ms, [&p](int) { smallPlanTimerFired(p); });
    // Set for callers that arm through here; smallPlanTimerFired clears it once the timer has done
    // its work.
    p.planTimerRunning = true;
}

void smallPlanTimerFired(PainterState& p)
{
    TopWindow* w = p.smallPlanWindow;
    if (!w) return;
    if (p.engine.view.busy) {
        // the main plan first: try again shortly
        killTimer(w, TIMER_SMALL_PLAN);
        // Armed directly, as planTimerRunning is still true from the first arming and the wait
        // simply goes on.
        setTimer(w, TIMER_SMALL_PLAN, SMALL_PLAN_RETRY_MS, [&p](int) { smallPlanTimerFired(p); });
        return;
    }
    // Killed on firing, so one arming gives one redraw; the next move, click or showing arms it
    // again.
    killTimer(w, TIMER_SMALL_PLAN);
    p.planTimerRunning = false;
    if (!p.smallPlanShown || !p.modelLoaded) return;
    PainterEngine& e = p.engine;
    // An empty surface needs a full render with a new fit; otherwise the existing surface is drawn
    // over at its present scale.
    if (e.overview.width <= 0) renderOverview(p);
    else drawOverview(e);
    invalidateWindow(w);
    updateWindowNow(w);
}
