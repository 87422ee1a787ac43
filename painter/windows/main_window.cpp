// SPDX-License-Identifier: GPL-3.0-or-later
// Index of this file: cursors, redraw hooks and timer 600, paint, size and move, mouse, keys,
// the title.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "painter/command_ids.h"
#include "painter/language.h"
#include "painter/windows/painter_windows.h"
#include "painter/windows/panels.h"
#include "platform/core/messages.h"
#include "painter_engine/painter_plan.h"
#include "painter_engine/painter_strings.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/accelerators.h"
#include "platform/gui/loop.h"
#include "platform/gui/menus.h"

namespace {

// Runs the painter's main window: it turns window events into engine calls and keeps the plan on
// screen. Changes do not draw at once. They reach the hooks of installRedrawHooks, which arm timer
// 600; its expiry forces a paint, and paintMain redraws the plan bitmap if one is due and copies
// it to the window. Other paints only copy that bitmap. The handlers share PainterState, whose
// flags repaintPending, repaintTimerRunning, ready, busy and cleanupDone decide who may draw and
// when. createMainWindow must run first, since it sets mainWindow and installs the hooks.
constexpr Colour ZOOM_BAND_COLOUR = rgb(0, 127, 127);
constexpr int ZOOM_BAND_MIN = 8;
constexpr int CURSOR_SIZE = 32;
constexpr int DEFERRED_REPORT_TIMER = 1;
constexpr int STR_VERSION = 480;

// ---- Cursors ---------------------------------------------------------------------------------

// The six tool cursors (103 pick .. 108 hide): a cross-hair with the tool's mark beside it.
Surface toolCursorImage(int tool)
{
    // Magenta is the transparent key and must equal the colour that loadToolCursors passes to
    // createCursorImage, or the background would show as a solid square.
    const Colour clear = rgb(255, 0, 255), black = rgb(0, 0, 0), white = rgb(255, 255, 255);
    Surface s;
    resizeSurface(s, CURSOR_SIZE, CURSOR_SIZE);
    fillSurface(s, clear);
    // the cross-hair, white-edged so it shows on any layer colour
    drawLine(s, 0, 7, 15, 7, solidPen(white, 3));
    // The two lines cross at (7, 7), which is also the hot spot given in loadToolCursors, so
    // moving the cross-hair means changing both.
    drawLine(s, 7, 0, 7, 15, solidPen(white, 3));
    drawLine(s, 0, 7, 15, 7, solidPen(black));
    drawLine(s, 7, 0, 7, 15, solidPen(black));
    const Brush fill = solidBrush(white);
    const Pen pen = solidPen(black);
    switch (tool) {
    case TOOL_PAINT: drawRectangle(s, 14, 14, 30, 28, fill, pen); break;
    case TOOL_BRUSH: {
        drawLine(s, 16, 28, 29, 15, solidPen(black, 4));
        drawEllipse(s, 13, 23, 21, 31, fill, pen);
        break;
    }
    case TOOL_FLOOD: {
        // The bucket tapers from 14 pixels wide at y 16 to 8 pixels at y 30; the line drawn
        // afterwards at y 20 is the paint level.
        IPoint bucket[4] = {{15, 16}, {29, 16}, {26, 30}, {18, 30}};
        fillPolygon(s, bucket, 4, fill, pen);
        drawLine(s, 15, 20, 29, 20, pen);
        break;
    }
    case TOOL_FREEZE:
        for (int k = 0; k < 3; ++k) {
            static const int ends[3][4] = {{22, 14, 22, 31}, {14, 18, 30, 27}, {14, 27, 30, 18}};
            drawLine(s, ends[k][0], ends[k][1], ends[k][2], ends[k][3], solidPen(black, 2));
        }
        break;
    case TOOL_HIDE: drawEllipse(s, 14, 16, 31, 29, fill, pen); drawLine(s, 14, 30, 31, 14, solidPen(black, 2)); break;
    default: drawEllipse(s, 16, 16, 24, 24, solidBrush(black), nullPen); break;  // pick, and any other value
    }
    return s;
}

void loadToolCursors(PainterState& p)
{
    // A negative entry means the cursor is not made yet, so a second call creates nothing twice.
    // The index is the tool number that setToolCursor looks up later.
    for (int t = 0; t < 6; ++t)
        if (p.toolCursors[t] < 0) p.toolCursors[t] = createCursorImage(toolCursorImage(t), rgb(255, 0, 255), 7, 7);
}

// ---- Redraw ----------------------------------------------------------------------------------

bool planBitmapReady(const PainterState& p)
{
    const PainterEngine& e = p.engine;
    // The bitmap counts only while it has exactly the view's size. The width test keeps an empty
    // plan from matching a view of size 0 by 0.
    return e.plan.width > 0 && e.plan.width == e.view.width && e.plan.height == e.view.height;
}

void onRepaintTimer(PainterState& p)
{
    TopWindow* w = p.mainWindow;
    if (p.cleanupDone) {
        killTimer(w, TIMER_REPAINT);
        return;
    }
    // a stroke, a paint or the small plan at work: the timer stays armed and tries again
    if (p.engine.view.busy || !p.ready) return;
    // Order matters here: paintMain draws the plan only when repaintTimerRunning is false and
    // repaintPending is true, so both are set before updateWindowNow forces the paint.
    killTimer(w, TIMER_REPAINT);
    p.repaintTimerRunning = false;
    p.engine.view.repaintPending = true;
    invalidateWindow(w, true);
    updateWindowNow(w);
    // A small plan timer that is already armed is left alone, so repeated expiries here do not
    // keep putting it off.
    if (p.smallPlanShown && !timerArmed(p.smallPlanWindow, TIMER_SMALL_PLAN)) armSmallPlanTimer(p, 1000);
}

void armRepaintTimer(PainterState& p)
{
    // The callback holds a reference to p, so the state has to outlive the timer. The timer keeps
    // firing until onRepaintTimer kills it, which is what gives a busy plan its later tries.
    setTimer(p.mainWindow, TIMER_REPAINT, REPAINT_PERIOD_MS, [&p](int) { onRepaintTimer(p); });
    p.repaintTimerRunning = true;
}

// Messages of a failed bitmap are shown after the paint, never from inside it.
void reportBitmapFailure(PainterState& p)
{
    // The timer is keyed by the address of a field instead of a window, so its id 1 cannot clash
    // with the main window's timers. It is killed before the messages appear, which makes it fire
    // once only.
    setTimer(&p.failedBitmapWidth, DEFERRED_REPORT_TIMER, 0, [&p](int) {
        killTimer(&p.failedBitmapWidth, DEFERRED_REPORT_TIMER);
        showError("CreateCompatibleBitmap() for fullPlanBitmap failed.(3)");
        showError("bitmap failed (2)");
    });
}

// The plan bitmap at the client size; a size that failed once is not tried (nor reported) again.
bool makePlanBitmap(PainterState& p)
{
    PainterEngine& e = p.engine;
    PainterView& v = e.view;
    // After a failure at 1200 by 800, each further paint at that size stops here and shows the
    // plain background. Another size, say 1000 by 700, is tried afresh.
    if (v.width == p.failedBitmapWidth && v.height == p.failedBitmapHeight) return false;
    int32_t before = e.model.nTriangles;
    cutTriangleTail(e.model);
    // If the cut changed the triangle count, the geometry no longer fits the model and is rebuilt
    // before any drawing. The busy flag is put back afterwards because this runs inside paintMain,
    // which relies on it staying set.
    if (e.model.nTriangles != before) {
        bool busy = v.busy;
        v.geometryDirty = true;
        refreshGeometry(v, e.model);
        v.busy = busy;
    }
    if (!resizeSurface(e.plan, v.width, v.height)) {
        e.plan = Surface{};
        p.failedBitmapWidth = v.width, p.failedBitmapHeight = v.height;
        traceLog("bitmap failed in paint full (1)\n");
        reportBitmapFailure(p);
        return false;
    }
    // No client has a size of -1, so a success clears the memory of the failed size.
    p.failedBitmapWidth = p.failedBitmapHeight = -1;
    // The new bitmap does not hold the plan yet, so a drawing must follow before its content is of
    // use.
    v.repaintPending = true;
    return true;
}

void drawZoomBand(PainterState& p, int x, int y)
{
    Surface& s = windowScreen(p.mainWindow);
    // With Xor, drawing the same rectangle twice restores the pixels beneath, which is how
    // eraseZoomBand works. The mode goes back to Copy because the surface is shared with all other
    // drawing in the window.
    s.mode = DrawMode::Xor;
    // The drag may run in any direction: a press at (200, 150) with the pointer at (120, 90) gives
    // the rectangle 120, 90 to 200, 150.
    drawRectangle(s, std::min(p.zoomPressX, x), std::min(p.zoomPressY, y), std::max(p.zoomPressX, x),
                  std::max(p.zoomPressY, y), Brush{}, solidPen(ZOOM_BAND_COLOUR, 2));
    s.mode = DrawMode::Copy;
}

void eraseZoomBand(PainterState& p)
{
    // Without a band on the screen the Xor would draw one instead of removing it. The corner must
    // be the one last drawn, hence zoomBandX and zoomBandY and not the current pointer.
    if (!p.zoomBandShown) return;
    drawZoomBand(p, p.zoomBandX, p.zoomBandY);
    p.zoomBandShown = false;
    presentWindow(p.mainWindow);
}

void fillClient(PainterState& p, Colour c)
{
    Surface& s = windowScreen(p.mainWindow);
    fillSurface(s, c);
}

void paintMain(PainterState& p)
{
    if (p.cleanupDone) return;
    PainterEngine& e = p.engine;
    PainterView& v = e.view;
    if (p.repaintTimerRunning && p.repositionPanels) {
        p.repositionPanels = false;
        placePanels(p);
        showPanels(p);
    }
    auto start = std::chrono::steady_clock::now();
    // While ready is false, onRepaintTimer and the onInvalidate hook return at once, so work
    // started inside this paint cannot begin another one.
    p.ready = false;
    bool wasBusy = v.busy;
    v.busy = true;
    bool drawable = p.clientWidth >= MIN_CLIENT && p.clientHeight >= MIN_CLIENT;
    if (p.firstPaint) {
        // the first paint only marks the docked panels; the plan comes through timer 600
        p.firstPaint = false;
        selectLayer(e.palette, e.tools, e.tools.slotLayer[e.tools.selectedSlot], 0);
        p.panelShown[PANEL_PALETTE_STRIP] = p.panelShown[PANEL_FLOAT_TOOL] = true;
        fillClient(p, layerColourRef(e.palette, BACKGROUND_INDEX));
    } else if (p.modelLoaded && e.model.nTriangles > 0) {
        // The bitmap is made lazily: onResized only drops the old one, and the first paint at the
        // new size allocates its successor here.
        bool haveBitmap = drawable && (planBitmapReady(p) || makePlanBitmap(p));
        // the plan is drawn once per expiry of timer 600; other paints copy the bitmap
        if (haveBitmap && v.repaintPending && !p.repaintTimerRunning) {
            showBusyCursor();
            // A refresh may leave the busy flag changed, so it is set again before drawPlan.
            if (v.geometryDirty) {
                refreshGeometry(v, e.model);
                v.busy = true;
            }
            drawPlan(e);
            ++p.drawPlanCount;
            if (p.smallPlanShown && !timerArmed(p.smallPlanWindow, TIMER_SMALL_PLAN)) armSmallPlanTimer(p, 500);
            restoreCursor();
        }
        if (haveBitmap)
            paintSurface(p.mainWindow, e.plan);
        else
            fillClient(p, layerColourRef(e.palette, BACKGROUND_INDEX));
        // Filling or copying has just wiped the band from the window, so one Xor drawing brings it
        // back and zoomBandShown stays true.
        if (p.zoomBandShown) drawZoomBand(p, p.zoomBandX, p.zoomBandY);
        p.copyPending = false;
        ++p.paintCount;
        setWindowTitle(p.mainWindow, mainWindowTitle(p));
    } else {
        fillClient(p, layerColourRef(e.palette, BACKGROUND_INDEX));
    }
    p.ready = true;
    v.busy = wasBusy;  // a stroke under way stays busy through an exposure
    p.paintSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- Size and move ---------------------------------------------------------------------------

void onResized(PainterState& p, int width, int height)
{
    if (p.cleanupDone) return;
    PainterEngine& e = p.engine;
    // A minimised window keeps its recorded client size and bitmap, so restoring it to the same
    // size takes the short way below without a new allocation or a new fit.
    if (windowMinimised(p.mainWindow)) {
        e.view.repaintPending = true;
        return;
    }
    if (width == p.clientWidth && height == p.clientHeight && planBitmapReady(p)) {
        e.view.repaintPending = true;
        return;
    }
    p.clientWidth = width, p.clientHeight = height;
    e.plan = Surface{};
    if (width >= MIN_CLIENT && height >= MIN_CLIENT) {
        setBitmapSize(e.view, width, height);
        // This is the whole window's rectangle, kept apart from the client size above; onMoved
        // compares against it to detect a real move.
        WindowRect r = windowRect(p.mainWindow);
        p.mainLeft = r.left, p.mainTop = r.top, p.mainRight = r.right, p.mainBottom = r.bottom;
        p.windowHeight = r.height();
        // The docking itself waits for paintMain, which places the panels in a paint that comes
        // while timer 600 is running.
        p.repositionPanels = true;
        showPanels(p);
        e.view.repaintPending = true;
        if (p.modelLoaded) {
            // The scale depends on the view size set above, so the fit comes after setBitmapSize
            // and before the geometry is refreshed. Passing false makes refreshPlan do so even
            // while the view is busy.
            fitScale(e.view, e.model);
            refreshPlan(p, false);
        }
    } else {
        // With a view of size zero planBitmapReady stays false, and paintMain fills the client
        // with the background.
        setBitmapSize(e.view, 0, 0);
    }
}

void onMoved(PainterState& p)
{
    if (p.cleanupDone || !p.mainWindow) return;
    WindowRect r = windowRect(p.mainWindow);
    if (r.left != p.mainLeft || r.top != p.mainTop || r.right != p.mainRight || r.bottom != p.mainBottom) {
        p.mainLeft = r.left, p.mainTop = r.top, p.mainRight = r.right, p.mainBottom = r.bottom;
        p.repositionPanels = true;
    }
    // the bitmap stays valid: only a copy is due
    p.copyPending = true;
    // With repaintPending clear, copyPending makes the onInvalidate hook ask for a plain copy of
    // the bitmap instead of arming the timer.
    if (p.modelLoaded && !p.engine.view.busy) refreshGeometry(p.engine.view, p.engine.model);
}

// ---- Mouse -----------------------------------------------------------------------------------

// What a pointer action of the engine asks of the window, in the order the window did it.
void actOn(PainterState& p, const ActionResult& r)
{
    // The layer change comes last because it refreshes panels and requests a redraw, which should
    // see the capture and the pending flag already settled.
    if (r.capture) captureMouse(p.mainWindow);
    if (r.release) releaseMouse();
    if (r.redraw) p.engine.view.repaintPending = true;
    if (r.layerChanged) layerChanged(p);
}

void onMouseDown(PainterState& p, MouseButton b, int x, int y)
{
    if (p.cleanupDone || !p.modelLoaded) return;
    PainterEngine& e = p.engine;
    p.lastMouseX = x, p.lastMouseY = y;
    // The right button starts a zoom drag in the window itself; the engine hears of it only when
    // finishZoomDrag calls zoomWindow.
    if (b == MouseButton::Right) {
        captureMouse(p.mainWindow);
        p.zoomDragging = true;
        p.zoomPressX = x, p.zoomPressY = y;
        p.zoomBandShown = false;
        return;
    }
    if (b == MouseButton::Middle) {
        zoomExtents(e.view, e.model, false);
        return;
    }
    // A left press during a zoom drag or a stroke is dropped, so a stroke cannot start twice.
    if (p.zoomDragging || e.tools.dragging) return;
    actOn(p, plotLeftDown(e, x, y));
}

void finishZoomDrag(PainterState& p, int x, int y)
{
    eraseZoomBand(p);
    // The flag is cleared before the capture is released: if the release raises captureLost,
    // endMouseStroke then finds no zoom drag left to end.
    p.zoomDragging = false;
    releaseMouse();
    // the view operation saves the view itself: one history entry per drag
    zoomWindow(p.engine.view, p.engine.model, p.zoomPressX, p.zoomPressY, x, y);
}

void onMouseUp(PainterState& p, MouseButton b, int x, int y)
{
    if (p.cleanupDone || !p.modelLoaded) return;
    p.lastMouseX = x, p.lastMouseY = y;
    if (p.zoomDragging && (b == MouseButton::Right || b == MouseButton::Left)) {
        finishZoomDrag(p, x, y);
        return;
    }
    if (b == MouseButton::Left && p.engine.tools.dragging) actOn(p, plotLeftUp(p.engine, x, y));
}

void onMouseMove(PainterState& p, int x, int y, unsigned held)
{
    if (p.cleanupDone) return;
    p.lastMouseX = x, p.lastMouseY = y;
    // The cursor is set before the model test, so it follows the tool even with no model loaded.
    setToolCursor(p);
    if (!p.modelLoaded) return;
    if (p.zoomDragging) {
        // The old band goes first, since its Xor drawing must be undone at its old corner. A new
        // one appears only if both sides reach 8 pixels: from (100, 100), the pointer at (140,
        // 105) shows none because the height is 5.
        eraseZoomBand(p);
        if (std::abs(x - p.zoomPressX) >= ZOOM_BAND_MIN && std::abs(y - p.zoomPressY) >= ZOOM_BAND_MIN) {
            drawZoomBand(p, x, y);
            p.zoomBandShown = true;
            p.zoomBandX = x, p.zoomBandY = y;
            presentWindow(p.mainWindow);
        }
    } else if (p.engine.tools.dragging) {
        actOn(p, plotMouseMove(p.engine, x, y, held & MouseLeftHeld));
    }
    if (p.pointerInfoShown) updatePointerInfo(p, x, y);
}

void onWheel(PainterState& p, int delta)
{
    if (p.cleanupDone || !p.modelLoaded || p.engine.tools.dragging) return;
    wheelZoom(p.engine.view, p.engine.model, delta);
}

// ---- Keys ------------------------------------------------------------------------------------

void quitKeys(PainterState& p)
{
    // a stroke under way ends first, so no release arrives after the clean-up
    endMouseStroke(p);
    finalCleanup(p);
    postQuit(0);
}

void onKeyDown(PainterState& p, const KeyStroke& k)
{
    if (p.cleanupDone) return;
    // Escape is tested ahead of the other guards, so it quits without a model and in the middle of
    // a stroke or zoom drag.
    if (k.virtualKey == VkEscape) {
        quitKeys(p);
        return;
    }
    if (!p.modelLoaded || p.engine.tools.dragging || p.zoomDragging) return;
    PainterView& v = p.engine.view;
    PainterModel& m = p.engine.model;
    switch (k.virtualKey) {
    case VkLeft: panQuarter(v, m, PanKey::Left); break;
    case VkRight: panQuarter(v, m, PanKey::Right); break;
    case VkUp: panQuarter(v, m, PanKey::Up); break;
    case VkDown: panQuarter(v, m, PanKey::Down); break;
    case VkPageUp: zoomIn(v, m); break;
    case VkPageDown: zoomOut(v, m); break;
    case VkHome:
    case VkEnd: recentre(v, m); break;
    case VkBack: popView(v, m); break;
    default: break;
    }
}

void onCharacter(PainterState& p, char32_t c)
{
    if (p.cleanupDone) return;
    if (c == 'Q' || c == 'q') {
        quitKeys(p);
        return;
    }
    // the view and the options stay as they are until the stroke's release
    if (!p.modelLoaded || p.engine.tools.dragging || p.zoomDragging) return;
    // the keys of menu commands; the engine takes the others
    switch (c) {
    // These characters return at once and never reach plotCharacter, so a key added here hides the
    // engine's use of the same key.
    case '3': runPainterCommand(p, PC_AXIS3D); return;
    case 'M': case 'm': runPainterCommand(p, PC_POINTER_INFO); return;
    case 'P': case 'p': runPainterCommand(p, PC_SMALL_PLAN); return;
    default: break;
    }
    ActionResult r = plotCharacter(p.engine, c);
    // refreshWhenIdle is handed on: when true, a busy view only gets its pending flag and no new
    // geometry.
    if (r.refresh) {
        p.engine.view.repaintPending = true;
        refreshPlan(p, r.refreshWhenIdle);
    }
    if (r.layerChanged) layerChanged(p);
}

}  // namespace

// ---- Interface -------------------------------------------------------------------------------

void installRedrawHooks(PainterState& p)
{
    PainterEngine& e = p.engine;
    // An explicit request arms the timer without looking at the busy or dragging flags;
    // onRepaintTimer then waits until the view is free. The table panels do not wait for the
    // timer.
    e.view.onRequestRedraw = [&p] {
        if (!p.mainWindow || p.cleanupDone) return;
        armRepaintTimer(p);
        if (p.smallPlanShown) armSmallPlanTimer(p, 1000);
        refreshTablePanels(p);
    };
    e.view.onGeometryDone = [&p] {
        if (p.panelShown[PANEL_AXIS3D] && !p.cleanupDone) refreshAxis3d(p);
    };
    e.view.onInvalidate = [&p] {
        // a refresh inside the paint itself draws in this paint, not at another expiry
        if (!p.mainWindow || p.cleanupDone || !p.ready) return;
        // a burst of changes arms the timer once and costs one drawing when it expires
        if (p.engine.view.repaintPending) {
            // No timer is armed here during a stroke. The pending flag stays set, so the drawing
            // is not forgotten.
            if (!p.repaintTimerRunning && !p.engine.tools.dragging) armRepaintTimer(p);
        } else if (p.copyPending) {
            invalidateWindow(p.mainWindow, false);
        }
    };
    e.onShowBitmap = [&p](PainterEngine& eng) {
        // Only this state's own engine may put its bitmap on the window.
        if (&eng == &p.engine && p.mainWindow && !p.cleanupDone) paintSurface(p.mainWindow, eng.plan);
    };
}

TopWindow* createMainWindow(PainterState& p)
{
    WindowStyle style;
    style.background = rgb(255, 255, 255);
    // Each handler holds a reference to p, so the state must outlive the window.
    WindowEvents ev;
    ev.paint = [&p] { paintMain(p); };
    ev.resized = [&p](int w, int h) { onResized(p, w, h); };
    ev.moved = [&p] { onMoved(p); };
    ev.closeRequested = [&p] { systemClose(p, true); };
    ev.command = [&p](int id) {
        if (!p.cleanupDone) runPainterCommand(p, id);
    };
    ev.menuOpening = [&p](int position) {
        if (!p.cleanupDone) tickMenuPopup(p, position);
    };
    ev.mouseDown = [&p](MouseButton b, int x, int y) { onMouseDown(p, b, x, y); };
    ev.mouseUp = [&p](MouseButton b, int x, int y) { onMouseUp(p, b, x, y); };
    ev.mouseMove = [&p](int x, int y, unsigned held) { onMouseMove(p, x, y, held); };
    ev.wheel = [&p](int delta, int, int) { onWheel(p, delta); };
    ev.keyDown = [&p](const KeyStroke& k) { onKeyDown(p, k); };
    ev.character = [&p](char32_t c) { onCharacter(p, c); };
    ev.captureLost = [&p] {
        if (!p.cleanupDone) endMouseStroke(p);
    };
    char title[300];
    // A long file name is cut to fit the 300 bytes; the title is replaced by mainWindowTitle after
    // the first paint that shows the model.
    snprintf(title, sizeof title, "Corvanis V3.01 - %s", p.triangleFileName.c_str());
    WindowRect r{p.mainLeft, p.mainTop, p.mainRight, p.mainBottom};
    TopWindow* w = createWindow(title, &r, r.width(), r.height(), nullptr, style, std::move(ev));
    // Until this assignment mainWindow is not the new window; the cursor and redraw code below
    // depends on it.
    p.mainWindow = w;
    loadToolCursors(p);
    p.clientWidth = p.clientHeight = 400;  // until the first size message
    p.engine.view.repaintPending = true;
    installRedrawHooks(p);
    return w;
}

void setToolCursor(PainterState& p)
{
    int tool = p.engine.tools.toolMode;
    // An unknown tool number falls back to pick, which also keeps the index into the six cursors
    // in range.
    if (tool < 0 || tool > 5) tool = TOOL_PICK;
    // This runs on every mouse move, so an unchanged cursor costs one comparison. Without a window
    // cursorShown is left alone, and a later call still sets the cursor.
    if (p.cursorShown == tool || !p.mainWindow) return;
    p.cursorShown = tool;
    setWindowCursorImage(p.mainWindow, p.toolCursors[tool]);
}

void selectLayer(PainterState& p, int layer, unsigned parts, bool refresh)
{
    PainterEngine& e = p.engine;
    // The engine's selection comes first because the panels, the cursor and the redraw are all
    // refreshed from it. With refresh false, that refresh is left to the caller.
    selectLayer(e.palette, e.tools, layer, parts);
    if (!refresh) return;
    refreshLayerPanels(p);
    setToolCursor(p);
    requestRedraw(e.view);
}

void layerChanged(PainterState& p) { selectLayer(p, p.engine.palette.currentLayer, SELECT_SLOT, true); }

void refreshPlan(PainterState& p, bool onlyWhenIdle)
{
    PainterView& v = p.engine.view;
    // The flag is set ahead of both early returns, so a plan that cannot be refreshed now is still
    // marked for drawing.
    v.repaintPending = true;
    if (!p.modelLoaded) return;
    if (onlyWhenIdle && v.busy) return;
    // The caller's busy state is restored after the refresh, so a stroke or paint under way does
    // not look finished.
    bool busy = v.busy;
    refreshGeometry(v, p.engine.model);
    v.busy = busy;
}

void endMouseStroke(PainterState& p)
{
    // A zoom drag ends here without zoomWindow, so the view is unchanged. Both this and the
    // stroke's end are skipped when nothing is under way, which lets captureLost call it at any
    // time.
    if (p.zoomDragging) {
        eraseZoomBand(p);
        p.zoomDragging = false;
        releaseMouse();
    }
    if (p.engine.tools.dragging) actOn(p, plotLeftUp(p.engine, p.lastMouseX, p.lastMouseY));
}

std::string mainWindowTitle(const PainterState& p)
{
    // The order must follow the tool numbers 0 to 5, as toolMode is the index; any other value
    // shows the name of pick.
    static const int toolNames[6] = {STR_PICK, STR_PAINT, STR_BRUSH, STR_FLOOD, STR_FREEZE, STR_HIDE};
    int tool = p.engine.tools.toolMode;
    std::string product = painterString(STR_PRODUCT).substr(0, 8);
    char text[1024];
    // snprintf stops at the buffer's end, so a very long path shortens the title instead of
    // overrunning it.
    snprintf(text, sizeof text, "%s %s (%s %d) %s %d <%s> path <%s>", product.c_str(),
             painterString(STR_VERSION).c_str(), painterString(toolNames[tool >= 0 && tool < 6 ? tool : 0]).c_str(),
             p.engine.palette.currentLayer, painterString(STR_TRIANGLES).c_str(), int(p.engine.model.nTriangles),
             p.triangleFileName.c_str(), p.jobPath.c_str());
    return text;
}
