// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/windows/windowed_start.h"

#include "convert/windows/open_in_window.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/messages.h"
#include "engine/model_messages.h"
#include "model/job_files.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/accelerators.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/loop.h"
#include "platform/gui/menus.h"
#include "platform/gui/test_mode.h"
#include "platform/gui/window.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/commands.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/motion_commands.h"
#include "viewer/windows/placement.h"
#include "viewer/windows/plan_window.h"
#include "viewer/windows/viewer_panels.h"

namespace {

// The program icon "Scenor": terrain triangles under a watching eye on a sky tile.
Surface programIcon()
{
    // The drawing order matters, because later shapes cover earlier ones: sky first, then the
    // ground, then the eye from its white inward to the pupil.
    Surface s;
    resizeSurface(s, 32, 32);
    fillSurface(s, rgb(189, 227, 255));
    const Pen edge = solidPen(rgb(29, 79, 38));
    // The four triangles fan out from the shared corner (10, 30), and each neighbour repeats an
    // edge, as a and b do with (12, 13) to (10, 30). Moving a corner means changing it in every
    // triangle that names it, or a gap opens in the ground.
    IPoint a[3] = {{1, 18}, {12, 13}, {10, 30}}, b[3] = {{12, 13}, {23, 15}, {10, 30}},
           c[3] = {{23, 15}, {30, 21}, {10, 30}}, d[3] = {{10, 30}, {30, 21}, {30, 30}};
    fillPolygon(s, a, 3, solidBrush(rgb(124, 196, 106)), edge);
    fillPolygon(s, b, 3, solidBrush(rgb(95, 165, 82)), edge);
    fillPolygon(s, c, 3, solidBrush(rgb(143, 210, 122)), edge);
    fillPolygon(s, d, 3, solidBrush(rgb(78, 148, 69)), edge);
    // The three ellipses share the centre (16, 8): 6 and 26, 13 and 19, 15 and 17 each average to
    // 16. Shift all three together.
    drawEllipse(s, 6, 3, 26, 13, solidBrush(rgb(255, 255, 255)), solidPen(rgb(30, 45, 61)));
    drawEllipse(s, 13, 4, 19, 12, solidBrush(rgb(47, 117, 184)), solidPen(rgb(47, 117, 184)));
    drawEllipse(s, 15, 6, 17, 10, solidBrush(rgb(15, 27, 40)), solidPen(rgb(15, 27, 40)));
    return s;
}

// The format must take a floating-point value first and an integer second, in that order, since
// the arguments are fixed here.
void traceTime(ViewerState& v, const char* format)
{
    traceLogf(format, secondsSinceStart(v), v.store.nPoints);
}

// For formats that hold the time alone, without the point count.
void traceSeconds(ViewerState& v, const char* format) { traceLogf(format, secondsSinceStart(v)); }

// What the language module asks of the windows once they exist.
void installLanguageHooks(ViewerState& v)
{
    // The hooks keep this pointer, not a copy of the state, so the state must stay at one address
    // for as long as a hook can be called.
    ViewerState* s = &v;
    ViewerLanguageHooks h;
    // Looked up at each call, so the answer changes from false to true once createMainWindow has
    // set the window.
    h.mainWindowExists = [s] { return s->mainWindow != nullptr; };
    h.busyCursor = [](bool on) {
        if (on) showBusyCursor();
        else restoreCursor();
    };
    // The menu states are brought up to date after the menu is replaced, so that the new menu
    // shows the current state and not its own defaults.
    h.setMenu = [s](const Menu* menu) {
        setWindowMenu(s->mainWindow, menu);
        updateAllMenuStates(*s);
    };
    h.setPlanTitle = [s](const std::string& title) {
        if (s->planWindow) setWindowTitle(s->planWindow, title);
    };
    h.setMainTitle = [s] {
        setAccelerators(s->language.accelerators, s->mainWindow);
        setTitle(*s, s->job.triangleFileName);
    };
    // std::exit does not unwind the stack, so the lines after the message loop in startViewer do
    // not run on this path.
    h.exitProcess = [](int status) { std::exit(status); };
    v.language.hooks = std::move(h);
}

bool displayMetrics(ViewerState& v)
{
    int px = 0, py = 0, mmx = 0, mmy = 0;
    displaySizePixels(px, py);
    displaySizeMm(mmx, mmy);
    // Sizes below 1 are refused before the divisions below, so neither can divide by zero, and
    // v.view is left untouched.
    if (px < 1 || py < 1 || mmx < 1 || mmy < 1) return false;
    // Millimetres become metres, then are shared among the pixels: 480 mm over 1920 pixels gives
    // 0.48 / 1920 = 0.00025 m per pixel. Each axis has its own value, so pixels need not be
    // square.
    v.view.metresPerPixelX = mmx * 0.001 / px;
    v.view.metresPerPixelY = mmy * 0.001 / py;
    // the pixel size in the trace lets a batch render reproduce the window's picture
    traceLogf("\ndisplay %d x %d pixels, %d x %d mm", px, py, mmx, mmy);
    return true;
}

void installPictureHooks(ViewerState& v)
{
    ViewerState* s = &v;
    v.persp.copyToWindow = [s](const Surface& picture) {
        traceStamp("drawn");
        // A picture finished before the window exists or before the language is ready is dropped
        // here, though its trace stamp is still written.
        if (!s->mainWindow || !s->language.readyToDraw) return;
        // on the screen at once: the key that asked for it should not wait for a loop round
        paintSurface(s->mainWindow, picture);
        presentNow(s->mainWindow);
    };
    v.persp.beforeView = [s] { moveEyeMarker(*s); };
}

}  // namespace

bool runStartSteps(ViewerState& v, const char* commandLine, const std::string& pathWord)
{
    installViewerFallbackStrings();
    // The hooks go in before the first language load, which can then ask whether the main window
    // exists and be told no.
    installLanguageHooks(v);
    installPictureHooks(v);
    installIdleStep(v);
    installMotionHooks(v);

    // language from the locale or the stored setting; without a module nothing can be shown
    v.language.languageIndex = startLanguageIndex();
    if (!loadViewerLanguage(v.language, v.language.languageIndex, LanguageLoad::Command)) {
        v.exitStatus = 1;
        return false;
    }

    // options, the model to load, the job's files, the saved placement
    v.startSeconds = processSeconds();
    v.persp.redrawSeconds = 0;
    v.store.reloadPending = false;
    v.furniture = FurnitureTable{};  // room for six objects, none in use
    // These starting values must stand before readParameterFile further down, which is handed the
    // same settings; setting them later would overwrite what it put there.
    v.settings.ltbear = kStartLightBearing;
    v.settings.ltpitch = kStartLightPitch;
    v.settings.aboveGround = 5;
    v.settings.flightFile.clear();
    settleStartFiles(commandLine, v.job, v.start, pathWord);
    v.mainRectFound = readPlacement("Pos_Window", v.mainWindowRect);
    // Checked before any window is made, so a failure here leaves only the message and the exit
    // status.
    if (!displayMetrics(v)) {
        showError("CreateIC() failed.");
        v.exitStatus = 1;
        return false;
    }

    if (!createMainWindow(v)) {
        v.exitStatus = 1;
        return false;
    }
    if (v.start.fileNamed) setTitle(v, v.start.startName);
    createPlanWindow(v);

    BuildPalette(v.settings, v.palette);
    invalidateWindow(v.mainWindow);
    traceSeconds(v, "\n\n startup nothing drawn 1\nTime %.2f startup 1");

    showWindow(v.mainWindow, true);
    showWindow(v.planWindow, v.panels.planShown);
    markViewChanged(v);
    traceLog("\n\n startup 2\n");
    traceTime(v, "\nTime dummy plot %.2f startup 1 points %d");
    traceTime(v, "\nTime dummy plot refresh %.2f startup 1 points %d");

    // an empty start name is no model, and no message
    bool loaded = !v.start.startName.empty() && loadViewerModel(v, v.start.startName, {});
    traceLog("\n Base file loaded troubled return\n");
    if (loaded) finishModelLoad(v);
    // The title and the view on load apply only to a model named at the start that also loaded; a
    // model that was not named gets finishModelLoad alone.
    if (v.start.fileNamed && loaded) {
        setTitle(v, v.start.startName);
        applyViewOnLoad(v);
    }
    traceTime(v, "\nTime dummy plot %.2f startup (1) points %d");
    traceLog("\nWindows opened base file complete \n");

    if (loaded) BuildViewTriangles(v.store, viewParts(v));
    traceLog("\nLoad Model Furniture now complete\n");

    stopMotion(v);
    recomputeColours(v);
    traceTime(v, "\nTime dummy plot with colours %.2f startup (2) points %d");
    traceLog("\nWindows opened check\n");

    traceTime(v, "\nTime dummy plot %.2f startup (3) points %d");
    traceLog("\nWindows opened NOW CALL NEW LANGUAGE");
    // The same language is loaded a second time, now that the windows exist and the hooks can
    // reach them. It must come before createPanels, which builds from the module loaded last.
    loadViewerLanguage(v.language, v.language.languageIndex, LanguageLoad::StartUp);
    traceLog("\nWindows opened NOW CALL NEW dIALOG");
    createPanels(v);
    traceLog("\n\nNew dialog set up at this point\n\n");
    traceLog("\n\nNow get parameter file \n\n");

    // without a job only the library's file can answer (its name is the reader's to make)
    ParameterFileTarget params{v.settings, v.panels, v.print, v.furniture};
    dropFurnitureTriangles(v.store);  // the file's objects release their arrays
    readParameterFile(parameterFilePath(v.job), v.job.libraryPath, params);
    traceLog("\n\n startup (4)\n");

    // the file's objects loaded, the arrays sized for them, then the view triangles built
    if (loaded) refreshFurniture(v.furniture, v.store, v.settings);
    traceLog("\n\n startup (5)\n");
    traceTime(v, "\nTime dummy plot %.2f startup (6) points %d");
    traceLog("\nWindows opened with furniture");
    // Bounded by both the count and the vector's real size, so a count larger than the list cannot
    // index past its end.
    for (int k = 0; k < v.furniture.count && k < int(v.furniture.objects.size()); ++k) {
        const FurnitureObject& f = v.furniture.objects[size_t(k)];
        traceLogf("\nFurn %d Points %d Triangles %d Fly %d", k, f.nObjPoints, f.nObjTriangles, f.flightCount);
    }
    markViewChanged(v);
    traceTime(v, "\nTime dummy plot %.2f startup (7) points %d");

    // Built a second time because the parameter file was given the settings after the first
    // palette was made. The colours follow the palette, and the redraw below comes after both.
    BuildPalette(v.settings, v.palette);
    recomputeColours(v);
    placePanels(v);
    // Comes after placePanels, which shows the flagged panels, so that the keyboard ends up with
    // the main window.
    focusWindow(v.mainWindow);
    redrawPlanWindow(v);
    resizePerspectiveNow(v);
    redrawPerspectiveNow(v);
    traceTime(v, "\nTime dummy plot %.2f startup (8) points %d");

    v.job.previousTriangleFileName = v.job.triangleFileName;
    traceTime(v, "\nTime dummy plot %.2f startup (9) points %d");
    return true;
}

int startViewer(int argc, char** argv)
{
    // Opened before anything can fail; each return below closes it again, and a new early return
    // must do the same.
    traceOpen("Snr.txt", "start \n");
    std::string scriptError;
    if (!dialogTestModeFromEnvironment(scriptError)) {
        fprintf(stderr, "scenorw: %s\n", scriptError.c_str());
        traceClose("End \n");
        return 2;
    }
    // the toolkit ends the process itself when it cannot reach a display: ask first
    const char* platform = getenv("QT_QPA_PLATFORM");
    // The pointer is tested first, since a std::string cannot be built from null. Only the exact
    // word "offscreen" counts.
    bool offscreen = platform && std::string(platform) == "offscreen";
    // Either display variable is enough, and it only has to be set: its value is not looked at.
    if (!offscreen && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        messageBox(MsgKind::Error, MsgIcon::Exclamation, "Scenor: Error", "CreateIC() failed.");
        traceClose("End \n");
        return 1;
    }
    startGuiApplication(argc, argv);
    setProgramIcon(programIcon());
    installMessageBoxes(nullptr);

    // The hooks installed by runStartSteps point into this object, so it is held here until the
    // message loop has returned.
    auto state = std::make_unique<ViewerState>();
    ViewerState& v = *state;
    CommandWords words = openableCommandWords(argc - 1, argv + 1);  // terrain data opens as its job pair
    int status = 0;
    // The loop runs only after a complete start; otherwise the status is the one the failing step
    // left in the state.
    if (runStartSteps(v, words.legacy.c_str(), words.pathWord))
        status = runMessageLoop();
    else
        status = v.exitStatus;
    traceClose("End \n");
    return status;
}
