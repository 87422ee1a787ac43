// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/windows/main_window.h"

#include "convert/windows/open_in_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/messages.h"
#include "platform/core/env.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/accelerators.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/loop.h"
#include "platform/gui/menus.h"
#include "viewer/command_ids.h"
#include "viewer/view_file.h"
#include "viewer/viewer_settings.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/commands.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/motion_commands.h"
#include "viewer/windows/placement.h"
#include "viewer/windows/plan_window.h"
#include "viewer/windows/viewer_panels.h"

namespace {

// Connects the main window's events to the viewer state and keeps its picture, title and menus
// current. createMainWindow installs handlers that hold a pointer to the state, so the ViewerState
// must outlive the window. Arrow keys, wheel and clicks change the camera and ask for a redraw at
// the next idle moment, while a drag redraws at once. The three mouse steps share the direction
// stored at the press. A loaded model passes through view triangles, view, colours and panels
// before the views are drawn.
constexpr int kDragThreshold = 7;  // pixels in x or y before a press becomes a drag
constexpr int kDefaultWidth = 640, kDefaultHeight = 480;
constexpr double kArrowDegrees = 5;

// Driving is suspended while the mouse aims: saved and cleared, put back at the end.
bool pauseDriving(ViewerState& v)
{
    bool saved = v.motion.driving;
    v.motion.driving = false;
    return saved;
}

// The placement and the settings are saved first, while the window is still there to be asked. The
// plan window and the panels go next, and v.mainWindow is cleared before the loop is told to quit,
// so later calls that test it do nothing.
void destroyMainWindowSteps(ViewerState& v)
{
    writeJobParameterFile(v);
    savePlacement("Pos_Window", v.mainWindow);
    writeTextSetting("UserLogo", v.job.logoFile.c_str());
    writeTextSetting("BMPfile", v.job.bitMapFile.c_str());
    writeTextSetting("flightFileName", v.settings.flightFile.c_str());
    acceptFileDrops(v.mainWindow, false);
    v.persp.perspBitmap = Surface{};
    TopWindow* plan = v.planWindow;
    destroyWindow(plan);  // saves "Pos_PlanWindow"
    destroyPanels(v);
    setAccelerators(nullptr, nullptr);
    v.mainWindow = nullptr;
    postQuit(0);
}

void paintMain(ViewerState& v)
{
    // A first paint without the focus leaves paletteChanged set, and focusMain then repaints both
    // windows when the focus arrives.
    if (v.firstPaint) {
        v.firstPaint = false;
        if (!v.hasFocus) v.paletteChanged = true;
    }
    // Painting only copies the finished picture; with no bitmap yet, or a language not ready,
    // nothing is copied.
    if (v.persp.perspBitmap.width > 0 && v.language.readyToDraw) paintSurface(v.mainWindow, v.persp.perspBitmap);
}

void sizeMain(ViewerState& v, int width, int height)
{
    // Minimising or an unchanged size keeps the picture, which saves a full redraw. The panels are
    // placed again in either case.
    if (!windowMinimised(v.mainWindow) && (width != v.persp.clientWidth || height != v.persp.clientHeight)) {
        v.persp.clientWidth = width;
        v.persp.clientHeight = height;
        resizePerspectiveNow(v);
    }
    placePanels(v);
}

void focusMain(ViewerState& v, bool gained)
{
    v.hasFocus = gained;
    // Losing the focus is only noted. On gaining it the repaint happens once, as the flag is
    // cleared before the windows are updated.
    if (!gained || !v.paletteChanged) return;
    v.paletteChanged = false;
    if (v.planWindow && windowVisible(v.planWindow)) {
        invalidateWindow(v.planWindow);
        updateWindowNow(v.planWindow);
    }
    invalidateWindow(v.mainWindow);
    updateWindowNow(v.mainWindow);
}

// Turns the camera by the difference between the direction stored at the press and the one now
// under the mouse, so the grabbed spot stays under the pointer. Pressed at bearing 100 with the
// pixel now at 97, the camera turns by +3.
void applyAngles(ViewerState& v, double p, double b)
{
    Camera& cam = v.settings.camera;
    cam.pitch = std::clamp(cam.pitch + (v.pressPitch - p), -90.0, 90.0);
    cam.bear += v.pressBearing - b;
    // Brings the bearing back into one turn: 358 + 5 = 363 becomes 3, while exactly 360 is left as
    // it is.
    if (cam.bear < 0) cam.bear += 360;
    else if (cam.bear > 360) cam.bear -= 360;
}

}  // namespace

void finishModelLoad(ViewerState& v)
{
    CheckReload(v.store, viewParts(v));
    // Builds the view triangles here when CheckReload left none although the model has triangles;
    // otherwise there would be nothing to draw.
    if (v.store.nViewTriangles < 1 && v.store.nTriangles > 0) BuildViewTriangles(v.store, viewParts(v));
}

bool createMainWindow(ViewerState& v)
{
    WindowStyle style;
    style.eraseBackground = false;  // the picture covers the client area
    style.background = rgb(0, 0, 0);
    style.cursor = CursorShape::Arrow;
    ViewerState* s = &v;
    WindowEvents ev;
    ev.paint = [s] { paintMain(*s); };
    ev.resized = [s](int w, int h) { sizeMain(*s, w, h); };
    ev.moved = [s] { placePanels(*s); };
    ev.destroyed = [s] { destroyMainWindowSteps(*s); };
    ev.command = [s](int id) { runCommand(*s, id); };
    ev.menuOpening = [s](int position) { updateMenuState(*s, position); };
    // while the earth shakes the view takes no input: a key ends the shake, the mouse is ignored
    ev.mouseDown = [s](MouseButton b, int x, int y) {
        if (b == MouseButton::Left && !s->motion.quaking) mouseAimDown(*s, x, y);
    };
    ev.mouseMove = [s](int x, int y, unsigned) {
        if (!s->motion.quaking) mouseAimMove(*s, x, y);
    };
    ev.mouseUp = [s](MouseButton b, int x, int y) {
        // The release is not held back by the shake, so a drag begun before it can still let the
        // mouse go.
        if (b == MouseButton::Left) mouseAimUp(*s, x, y);
    };
    ev.wheel = [s](int delta, int, int) {
        if (!s->motion.quaking) wheelStep(*s, delta);
    };
    ev.keyDown = [s](const KeyStroke& k) {
        if (s->motion.quaking) s->motion.quaking = false;
        else arrowKey(*s, k.virtualKey);
    };
    ev.filesDropped = [s](const std::vector<std::string>& files) {
        if (!s->motion.quaking) dropFiles(*s, files);
    };
    ev.focus = [s](bool gained) { focusMain(*s, gained); };

    const WindowRect* place = v.mainRectFound ? &v.mainWindowRect : nullptr;
    TopWindow* w = createWindow(moduleString(2021), place, kDefaultWidth, kDefaultHeight, nullptr, style, ev);
    if (!w) return false;
    v.mainWindow = w;

    // creation handler: display defaults, where the plan window goes, the language again
    applyViewerDisplayDefaults(v);
    // From here on mainRectFound and mainWindowRect describe the plan window's placement. The main
    // window has already used its own in createWindow above, so this line must stay after it.
    v.mainRectFound = readPlacement("Pos_PlanWindow", v.mainWindowRect);
    v.store.baseColoursComputed = v.store.shadingComputed = v.store.statisticsComputed = false;
    v.motion.driving = v.motion.furnitureFlying = false;
    v.flightRecords.clear();
    loadViewerLanguage(v.language, v.language.languageIndex, LanguageLoad::StartUp);
    createPanels(v);
    acceptFileDrops(w, true);
    return true;
}

// The pending flag is cleared first, so a request made while drawing is not lost but stays set for
// the idle step. During a drag the busy cursor is left out, as it would come and go with each
// mouse move.
void redrawPerspectiveNow(ViewerState& v, bool duringDrag)
{
    v.redrawPending = false;
    traceStamp("redraw");
    v.persp.readyToDraw = v.language.readyToDraw;
    if (!duringDrag) showBusyCursor();
    RedrawPerspective(v.persp, v.store, v.settings, v.view, v.palette);
    if (!duringDrag) restoreCursor();
    // A plan update that was held back is presented together with the new picture, so the two
    // windows change at the same time.
    if (v.planMarkerPending && v.planWindow) presentWindow(v.planWindow);
    v.planMarkerPending = false;
}

// Asks the window for its client size instead of taking the stored one, so it also serves callers
// that have no size event, such as relayout and a failed load.
void resizePerspectiveNow(ViewerState& v)
{
    if (!v.mainWindow) return;
    int w = 0, h = 0;
    clientSize(v.mainWindow, w, h);
    traceLogf("\nperspective client %d x %d", w, h);
    v.persp.readyToDraw = v.language.readyToDraw;
    ResizePerspective(v.persp, w, h, v.store, v.settings, v.view, v.palette);
    setTitle(v, v.job.triangleFileName);
    invalidateWindow(v.mainWindow);
}

void relayout(ViewerState& v)
{
    markViewChanged(v);
    placePanels(v);
    resizePerspectiveNow(v);
    redrawPlanWindow(v);
    if (v.mainWindow) invalidateWindow(v.mainWindow);
    if (v.planWindow) invalidateWindow(v.planWindow);
    if (v.mainWindow) focusWindow(v.mainWindow);
}

// Gives the bare title when the store has neither points nor view triangles. With flight records
// loaded the figures change to pointsUsed and nViewTriangles and the number of records is added;
// the last figure is the time of the latest redraw in both forms.
std::string titleText(const ViewerState& v, const std::string& name)
{
    std::string title = moduleString(2021);
    if (v.store.nPoints < 1 && v.store.nViewTriangles < 1) return title;
    std::string file = lastComponent(name);
    std::string points = moduleString(2032), triangles = moduleString(2033), flights = moduleString(2304);
    char text[1024];
    int records = int(v.flightRecords.size());
    if (records < 1)
        snprintf(text, sizeof text, "%s - %s [%d %s, %d %s] %.3f", title.c_str(), file.c_str(), v.store.nPoints,
                 points.c_str(), v.store.nTriangles, triangles.c_str(), v.persp.redrawSeconds);
    else
        snprintf(text, sizeof text, "%s - %s [%d %s, %d %s] %d %s %.3f", title.c_str(), file.c_str(),
                 v.store.pointsUsed, points.c_str(), v.store.nViewTriangles, triangles.c_str(), records,
                 flights.c_str(), v.persp.redrawSeconds);
    return text;
}

void setTitle(ViewerState& v, const std::string& name)
{
    if (v.mainWindow) setWindowTitle(v.mainWindow, titleText(v, name));
}

// Finds where the ray through pixel x, y points for a camera at the given pitch and bearing. The
// ray is built in camera space with the picture plane at -focal, turned by the two rotations and
// normalised. Bearings run clockwise from +y, hence 90 minus the atan2 angle: a ray along +x gives
// 90, one along +y gives 0.
void pixelAngles(const ViewerState& v, double pitch, double bearing, int x, int y, double& rayPitch,
                 double& rayBearing)
{
    Mat43 m;
    RotateX(m, (pitch + 90) * kDegToRad);
    RotateZ(m, -bearing * kDegToRad);
    // The half pixel aims at the pixel's middle: in a width of 640, x 319 and 320 lie 0.5 pixel
    // left and right of the axis. y is turned round because window rows count downwards.
    Vec3 c{(x + 0.5 - v.persp.clientWidth / 2.0) * v.view.metresPerPixelX,
           (v.persp.clientHeight / 2.0 - 0.5 - y) * v.view.metresPerPixelY, -v.settings.camera.focal};
    Vec3 d = Normalise(TransformVector(c, m));
    // Straight up or down has no bearing of its own, so the camera's is returned.
    if (d.x == 0 && d.y == 0) {
        rayBearing = bearing;
    } else {
        rayBearing = 90 - std::atan2(d.y, d.x) * kRadToDeg;
        // A ray along -x gives 90 - 180 = -90, which becomes 270.
        if (rayBearing < 0) rayBearing += 360;
    }
    // Rounding can leave z a hair beyond 1, where asin would return NaN.
    rayPitch = std::asin(std::clamp(d.z, -1.0, 1.0)) * kRadToDeg;
}

// While driving, the arrows steer and change the speed; otherwise they turn the camera by 5
// degrees a stroke. Other keys return early and cause no redraw.
void arrowKey(ViewerState& v, int virtualKey)
{
    Camera& cam = v.settings.camera;
    bool driving = v.motion.driving;
    switch (virtualKey) {
    case VkLeft:
        if (driving) steerDriving(v, -kArrowDegrees);
        else { cam.bear -= kArrowDegrees; v.settings.bTravel -= kArrowDegrees; }
        break;
    case VkRight:
        if (driving) steerDriving(v, kArrowDegrees);
        else { cam.bear += kArrowDegrees; v.settings.bTravel += kArrowDegrees; }
        break;
    case VkUp:
        if (driving) changeDriveSpeed(v, kArrowDegrees);
        else cam.pitch += kArrowDegrees;
        break;
    case VkDown:
        if (driving) changeDriveSpeed(v, -kArrowDegrees);
        else cam.pitch -= kArrowDegrees;
        break;
    default: return;
    }
    markViewChanged(v);
    requestRedraw(v);
}

void mouseAimDown(ViewerState& v, int x, int y)
{
    // A second press while the mouse is captured is ignored, so the direction stored by the first
    // one stays valid.
    if (v.store.nViewTriangles < 1 || v.mouseCaptured) return;
    bool driving = pauseDriving(v);
    v.pressX = x;
    v.pressY = y;
    captureMouse(v.mainWindow);
    v.mouseCaptured = true;
    v.dragStarted = false;
    pixelAngles(v, v.settings.camera.pitch, v.settings.camera.bear, x, y, v.pressPitch, v.pressBearing);
    v.motion.driving = driving;
}

void mouseAimMove(ViewerState& v, int x, int y)
{
    if (v.store.nViewTriangles < 1 || !v.mouseCaptured) return;
    // Up to 6 pixels in both x and y is still a click; 7 in either starts the drag. Once started,
    // coming back near the press point does not end it.
    if (!v.dragStarted && std::abs(x - v.pressX) < kDragThreshold && std::abs(y - v.pressY) < kDragThreshold) return;
    bool driving = pauseDriving(v);
    v.dragStarted = true;
    // twice: the second pass corrects what the first one's new view makes of the pixel
    for (int i = 0; i < 2; ++i) {
        double p, b;
        pixelAngles(v, v.settings.camera.pitch, v.settings.camera.bear, x, y, p, b);
        applyAngles(v, p, b);
    }
    redrawPerspectiveNow(v, true);
    v.motion.driving = driving;
}

void mouseAimUp(ViewerState& v, int, int)
{
    if (v.store.nViewTriangles < 1 || !v.mouseCaptured) return;
    bool driving = pauseDriving(v);
    releaseMouse();
    v.mouseCaptured = false;
    // Without a drag the press was a click, and the camera turns to look along the pressed pixel's
    // ray. After a drag the camera has already been turned by the moves.
    if (!v.dragStarted) {
        v.settings.camera.pitch = v.pressPitch;
        v.settings.camera.bear = v.pressBearing;
        markViewChanged(v);
        requestRedraw(v);
    }
    v.motion.driving = driving;
}

// Moves the eye one step along the line of sight. Only the sign of delta counts, not its size: a
// positive one subtracts the step, a negative one adds it.
void wheelStep(ViewerState& v, int delta)
{
    if (delta == 0) return;
    Vec3 step = lineOfSightStep(v.settings);
    Camera& cam = v.settings.camera;
    double sign = delta < 0 ? 1 : -1;
    cam.eyeX += sign * step.x;
    cam.eyeY += sign * step.y;
    cam.eyeZ += sign * step.z;
    requestRedraw(v);
    markViewChanged(v);
}

void dropFiles(ViewerState& v, const std::vector<std::string>& files)
{
    v.store.baseColoursComputed = v.store.shadingComputed = v.store.statisticsComputed = false;
    v.motion.driving = v.motion.furnitureFlying = false;
    if (files.size() > 1) {
        showError("%s", moduleString(2004).c_str());
    } else if (files.empty() || files[0].empty() || files[0].size() > 259) {
        showError("%s", moduleString(2003).c_str());
    } else if (hasRunExtension(files[0], "hf")) {
        v.settings.flightFile = files[0];
        startFlightFromFile(v);
        v.settings.bTravel = v.settings.camera.bear;
    } else {
        std::string model = files[0];
        // Works on a copy of the dropped name, and the job takes whatever that copy holds
        // afterwards. When the answer is false nothing is loaded and the job keeps its file name.
        if (convertSourceForOpen(v.mainWindow, model)) {
            // Set before the load, because loadModelInWindows takes the title from the job's file
            // name.
            v.job.triangleFileName = model;
            loadModelInWindows(v, model);
            recomputeColours(v);
        }
    }
    markViewChanged(v);
    if (v.mainWindow) focusWindow(v.mainWindow);
    requestRedraw(v);
}

// Must run after the model is loaded: ResetView works from the store, and the view file is read
// with the model's offsets.
void applyViewOnLoad(ViewerState& v)
{
    if (v.settings.defaultViewOnLoad) {
        ResetView(v.settings, v.store);
    } else {
        ViewFileTarget target{v.settings, v.job.logoFile, v.job.bitMapFile, v.store.offsetEast,
                              v.store.offsetNorth};
        readViewFile(v.job.viewFileName, target);
    }
}

// The order matters: the view triangles are completed first, then the view is set, and colours,
// panels and both pictures follow from it.
bool loadModelInWindows(ViewerState& v, const std::string& name)
{
    if (loadViewerModel(v, name, {})) {
        finishModelLoad(v);
        setTitle(v, v.job.triangleFileName);
        applyViewOnLoad(v);
        recomputeColours(v);
        // every panel from the new model: an Apply of the old eye would put it off this model
        for (ViewerPanel p : {ViewerPanel::Parameters, ViewerPanel::Layers, ViewerPanel::LightSource,
                              ViewerPanel::Driving, ViewerPanel::Legend, ViewerPanel::Furniture})
            refreshPanel(v, p);
        redrawPlanWindow(v);
        markViewChanged(v);
        redrawPerspectiveNow(v);
        return true;
    }
    // Only when the failed load left no view triangles are the title and pictures reset; otherwise
    // what was on screen stays.
    if (v.store.nViewTriangles < 1) {
        if (v.mainWindow) setWindowTitle(v.mainWindow, moduleString(2021));
        if (v.planWindow && windowVisible(v.planWindow)) redrawPlanWindow(v);
        resizePerspectiveNow(v);
    }
    return false;
}

// `position` counts the entries of the menu bar from 0. The whole command table is walked, but
// only rows whose item belongs to that entry are updated, so the tests of other menus are not run.
void updateMenuState(ViewerState& v, int position)
{
    TopWindow* w = v.mainWindow;
    if (!w) return;
    const Menu* menu = findMenu(v.language.module.resources, "SCENORMENU");
    if (!menu || position < 0 || position >= int(menu->items.size())) return;
    // the items of that bar entry: a popup's items, or the entry itself
    const MenuItem& entry = menu->items[size_t(position)];
    for (int i = 0; i < kCommandRowCount; ++i) {
        const CommandRow& row = kCommandTable[i];
        if (!row.rule.checked && !row.rule.enabled) continue;
        if (entry.id != row.id && !findMenuItem(entry.items, row.id)) continue;
        if (row.rule.checked) checkMenuItem(w, row.id, row.rule.checked(v, row.id));
        if (row.rule.enabled) enableMenuItem(w, row.id, row.rule.enabled(v, row.id));
    }
}

// Updates all the entries without waiting for a menu to open; if the menu is not found there are
// zero positions and the loop does nothing.
void updateAllMenuStates(ViewerState& v)
{
    const Menu* menu = findMenu(v.language.module.resources, "SCENORMENU");
    int positions = menu ? int(menu->items.size()) : 0;
    for (int position = 0; position < positions; ++position) updateMenuState(v, position);
}
