// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/windows/commands.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/core/messages.h"
#include "platform/core/temp_file.h"
#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/window.h"
#include "viewer/command_ids.h"
#include "viewer/language.h"
#include "viewer/view_file.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/follow_window.h"
#include "viewer/windows/furniture_panel.h"
#include "convert/windows/open_in_window.h"
#include "viewer/windows/legend_panel.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/motion_commands.h"
#include "viewer/windows/plan_window.h"
#include "viewer/windows/printer_panel.h"
#include "viewer/windows/viewer_panels.h"

namespace {

// Carries out the viewer's menu commands from one table, in which a row ties an id to a handler
// and, where needed, to rules that tick or grey the menu item from the state. runCommand looks up
// the id and calls the handler with the state and that id, so one handler can serve several rows.
// The handlers work on the shared ViewerState: they change settings, files or flags, have
// triangles and colours computed again where these depend on the change, and then redraw. The
// job's parameter file is also written from here, before another model is opened and on exit.
const FileFilter kUtFilter{"Orvel UT files (*.ut?)", "*.ut?"};
const FileFilter kUvFilter{"Orvel UV files (*.uv?)", "*.uv?"};
const FileFilter kUhFilter{"Orvel UH files (*.uh?)", "*.uh?"};

ParameterFileTarget parameterTarget(ViewerState& v)
{
    return ParameterFileTarget{v.settings, v.panels, v.print, v.furniture};
}

// "%s/%s.uv%s" and the like; without a job the dialog starts with no name rather than "/.uv"
std::string jobFile(const ViewerState& v, const char* letters) { return jobSideFile(v.job, letters); }

// Without a library path the suggestion is the bare name "scenor.uh", which has no directory of
// its own.
std::string libraryFile(const ViewerState& v)
{
    return v.job.libraryPath.empty() ? std::string("scenor.uh") : joinPath(v.job.libraryPath, "scenor.uh");
}

// The file-chooser record: read (file must exist) or write (overwrite prompt, path must exist).
bool chooseToRead(ViewerState& v, const std::string& initial, const FileFilter& filter, int titleId,
                  std::string& chosen)
{
    FileDialogRequest r;
    r.owner = v.mainWindow;
    r.title = moduleString(titleId);
    r.filters = {filter};
    r.initialName = initial;
    r.flags = FileMustExist | HideReadOnly;
    return chooseFile(r, chosen);
}

bool chooseToWrite(ViewerState& v, const std::string& initial, const FileFilter& filter, int titleId,
                   std::string& chosen)
{
    FileDialogRequest r;
    r.owner = v.mainWindow;
    r.save = true;
    r.title = moduleString(titleId);
    r.filters = {filter};
    r.initialName = initial;
    r.flags = OverwritePrompt | HideReadOnly | PathMustExist;
    return chooseFile(r, chosen);
}

void focusMain(ViewerState& v)
{
    if (v.mainWindow) focusWindow(v.mainWindow);
}

// "invalidate and resize the perspective and give the main window the focus"
void refreshPicture(ViewerState& v)
{
    if (v.mainWindow) invalidateWindow(v.mainWindow);
    resizePerspectiveNow(v);
    focusMain(v);
}

ViewFileTarget viewTarget(ViewerState& v)
{
    return ViewFileTarget{v.settings, v.job.logoFile, v.job.bitMapFile, v.store.offsetEast, v.store.offsetNorth};
}

// Clears just these two flags; a played flight, a spin or a circling has flags of its own.
// Commands that must end those as well call stopMotion first, as printCommand and resetExtent do.
void stopFlights(ViewerState& v)
{
    v.motion.driving = false;
    v.motion.furnitureFlying = false;
}

// ---- File commands ----------------------------------------------------------------------

void openModel(ViewerState& v, int)
{
    // Must come before the job fields change: the path is built from `v.job`, so after
    // deriveJobFromTriangleFile the old job's settings would be written over the new job's file.
    writeJobParameterFile(v);
    // With statisticsComputed false, the recomputeColours at the end gathers the legend's
    // statistics again instead of keeping those of the last model.
    v.store.baseColoursComputed = v.store.shadingComputed = v.store.statisticsComputed = false;
    v.flightRecords.clear();
    std::string chosen;
    FileDialogRequest r;
    r.owner = v.mainWindow;
    r.title = moduleString(2018);
    r.filters = {kUtFilter, {kSourceFilterDescription, kSourceFilterPattern}};
    r.initialName = v.job.triangleFileName;
    r.flags = FileMustExist | HideReadOnly;
    // terrain data opens as the job pair it converts into
    if (!chooseFile(r, chosen) || !convertSourceForOpen(v.mainWindow, chosen)) {
        // The job fields have not been touched yet, so they still name the model that is held.
        focusMain(v);
        return;
    }
    traceLog("\n open file <");
    traceLog(chosen.c_str());
    traceLog(">\n");
    // The job is set before the model is loaded because the parameter file, which is read first,
    // gets its name from it.
    v.job.triangleFileName = chosen;
    deriveJobFromTriangleFile(v.job, chosen);
    // A name without a three-character extension has no job: the view defaults and the parameter
    // file are then passed over, and the model loads with the settings as they stand.
    if (!v.job.jobName.empty()) {
        traceLogf(" current dir <%s> curJob (%s) curRun <%s>", v.job.jobPath.c_str(), v.job.jobName.c_str(),
                  v.job.runName.c_str());
        std::string params = jobFile(v, "uh");
        traceLog("\n read <");
        traceLog(params.c_str());
        traceLog(">\n");
        // Has to precede the read; afterwards it would overwrite what the file had just set.
        applyViewerViewDefaults(v);
        ParameterFileTarget t = parameterTarget(v);
        dropFurnitureTriangles(v.store);  // the file's objects release their arrays
        readParameterFile(params, v.job.libraryPath, t);
        v.store.reloadPending = true;
        v.job.viewFileName = jobFile(v, "uv");
    }
    // the chosen file itself: a text model keeps its own name
    if (loadModelInWindows(v, chosen))
        for (ViewerPanel p : {ViewerPanel::Layers, ViewerPanel::LightSource, ViewerPanel::Driving}) refreshPanel(v, p);
    // Done whether or not the load succeeded, since the computed flags were cleared above in
    // either case.
    recomputeColours(v);
    restoreCursor();
    focusMain(v);
}

void getView(ViewerState& v, int)
{
    std::string chosen;
    if (chooseToRead(v, jobFile(v, "uv"), kUvFilter, 2007, chosen)) {
        v.job.viewFileName = chosen;
        ViewFileTarget t = viewTarget(v);
        readViewFile(chosen, t);
        // Marked before the redraw, because the redraw reads the mark and clears it.
        markViewChanged(v);
        recomputeColours(v);
        redrawPerspectiveNow(v);
        redrawPlanWindow(v);
        for (ViewerPanel p : {ViewerPanel::Legend, ViewerPanel::Layers, ViewerPanel::Parameters, ViewerPanel::LightSource})
            refreshPanel(v, p);
    }
    // Outside the branch, so the picture is also restored and the main window focused after a
    // cancelled dialog.
    refreshPicture(v);
}

void saveView(ViewerState& v, int)
{
    std::string chosen;
    if (chooseToWrite(v, jobFile(v, "uv"), kUvFilter, 2022, chosen)) {
        v.job.viewFileName = chosen;
        // The name must end in ".uv" and one more character: "hill.uv1" passes, while "hill.uv"
        // gets the message and nothing is written.
        if (!hasRunExtension(chosen, "uv")) {
            showError("%s: %s", chosen.c_str(), moduleString(2026).c_str());
        } else if (!replaceFile(chosen, viewFileText(viewTarget(v)), kKeptUserFile)) {
            // a failed save leaves the file there as it was
            showFileError(chosen.c_str());
        }
    }
    refreshPicture(v);
}

void legendCommand(ViewerState& v, int)
{
    // Asks for fresh statistics even when no other command has cleared the flag.
    v.store.statisticsComputed = false;
    showViewerPanel(v, ViewerPanel::Legend);
    RefreshLegendPanel(v);
}

void printCommand(ViewerState& v, int)
{
    stopMotion(v);
    stopFlights(v);
    showViewerPanel(v, ViewerPanel::Printer);
    fillPrinterPanel(v);
}

void exitCommand(ViewerState& v, int)
{
    writeJobParameterFile(v);
    if (v.mainWindow) requestClose(v.mainWindow);
}

void saveParameters(ViewerState& v, int id)
{
    // The id only picks the suggested name and the dialog title; a library file is written from
    // the same target as a job file.
    bool library = id == VC_SAVE_FURNITURE_LIBRARY;
    std::string chosen;
    if (chooseToWrite(v, library ? libraryFile(v) : jobFile(v, "uh"), kUhFilter, library ? 2040 : 2039, chosen)) {
        ParameterFileTarget t = parameterTarget(v);
        writeParameterFile(chosen, t);
    }
    refreshPicture(v);
}

void getParameters(ViewerState& v, int id)
{
    bool library = id == VC_GET_FURNITURE_LIBRARY;
    std::string chosen;
    if (chooseToRead(v, library ? libraryFile(v) : jobFile(v, "uh"), kUhFilter, 2007, chosen)) {
        // Reset only once a file has been chosen, so cancelling leaves the view, the print flags
        // and the recorded flight alone.
        applyViewerViewDefaults(v);
        ParameterFileTarget t = parameterTarget(v);
        dropFurnitureTriangles(v.store);  // the file's objects release their arrays
        readParameterFile(chosen, v.job.libraryPath, t);
        v.store.reloadPending = true;
        // The order matters: the new objects are taken into the store, then coloured, then drawn.
        // Colours computed earlier would belong to the former objects.
        finishModelLoad(v);
        recomputeColours(v);
        markViewChanged(v);
        redrawPerspectiveNow(v);
        redrawPlanWindow(v);
    }
    refreshPicture(v);
}

// ---- View commands ----------------------------------------------------------------------

void showPlan(ViewerState& v, int)
{
    // Set even when there is no plan window, since the menu tick and the parameter file go by this
    // flag and not by the window.
    v.panels.planShown = true;
    if (!v.planWindow) return;
    showWindow(v.planWindow, true);
    raiseWindow(v.planWindow);
}

void showParametersPanel(ViewerState& v, int) { showViewerPanel(v, ViewerPanel::Parameters); }
void showLayersPanel(ViewerState& v, int) { showViewerPanel(v, ViewerPanel::Layers); }
void showLightPanel(ViewerState& v, int) { showViewerPanel(v, ViewerPanel::LightSource); }

void toggleTrail(ViewerState& v, int)
{
    v.plan.showTrail = !v.plan.showTrail;
    // Switching the trail off also forgets it, so switching it on again starts with an empty one.
    if (!v.plan.showTrail) ClearTrail(v.plan);
    // The trail belongs to the plan, so switching it on brings up a hidden plan window; switching
    // it off does not hide the window.
    if (v.planWindow && !windowVisible(v.planWindow) && v.plan.showTrail) {
        showWindow(v.planWindow, true);
        v.panels.planShown = true;
    }
    if (v.planWindow && windowVisible(v.planWindow)) redrawPlanWindow(v);
}

// Moves the eye back far enough to overlook the model while keeping its bearing. The motions are
// stopped first, so that no later motion step carries the eye away from the new place.
void resetExtent(ViewerState& v, int)
{
    stopMotion(v);
    stopFlights(v);
    v.persp.viewChanged = false;
    v.motion.followTerrain = false;
    const ModelStore& st = v.store;
    double dx = st.maximum[0] - st.minimum[0], dy = st.maximum[1] - st.minimum[1];
    // The distance is 0.625 of the plan diagonal: an extent of 300 by 400 has a diagonal of 500
    // and gives 312.5. The lower limit of 1 keeps the eye off the centre when the extent is zero.
    double radius = std::max(1.0, 0.625 * std::sqrt(dx * dx + dy * dy));
    double ground = 0;
    int32_t search = 0;
    // When no ground is found at the origin, the middle of the model's height range stands in for
    // it: levels from 10 to 30 give 20.
    if (!GroundLevelAt(st, 0, 0, ground, search)) ground = 0.5 * (st.minimum[2] + st.maximum[2]);
    Camera& cam = v.settings.camera;
    v.settings.bTravel = cam.bear;
    // Bearings run clockwise from north, hence 90 - bear, and the minus puts the eye behind the
    // origin as seen along its bearing. Bearing 0 gives (0, -radius), south of the origin and
    // facing north; bearing 90 gives (-radius, 0).
    cam.eyeX = -std::cos((90 - cam.bear) * kDegToRad) * radius;
    cam.eyeY = -std::sin((90 - cam.bear) * kDegToRad) * radius;
    // With a radius of 312.5 the eye stands 93.75 above the ground level found.
    cam.eyeZ = ground + 0.3 * radius;
    // beyond an exaggeration of +-10/3 the sine has no angle: look straight down (or up)
    cam.pitch = overviewPitch(cam.exag);
    fillParametersPanel(v, true);
    if (v.planWindow && windowVisible(v.planWindow)) redrawPlanWindow(v);
    focusMain(v);
    redrawPerspectiveNow(v);
}

void defaultExtent(ViewerState& v, int)
{
    stopFlights(v);
    CheckReload(v.store, viewParts(v));
    // If the arrays cannot be sized, the count goes to 0 so that later steps do not walk triangles
    // there is no room for.
    if (!SizeViewArrays(v.store, &v.furniture)) v.store.nViewTriangles = 0;
    // Works from the store, so it follows the reload check and not the other way round.
    ResetView(v.settings, v.store);
    refreshPanel(v, ViewerPanel::Layers);
    refreshPanel(v, ViewerPanel::LightSource);
    markViewChanged(v);
    redrawPerspectiveNow(v);
    focusMain(v);
}

void defaultOnLoad(ViewerState& v, int)
{
    stopFlights(v);
    v.store.viewTrianglesStale = true;
    v.settings.defaultViewOnLoad = !v.settings.defaultViewOnLoad;
}

void toggleFurnitureDisplay(ViewerState& v, int)
{
    v.settings.show.Furniture = !v.settings.show.Furniture;
    v.store.baseColoursComputed = v.store.shadingComputed = v.store.statisticsComputed = false;
    // The list of triangles changes with the switch, so it is built before the colours, which are
    // computed from the store. The eye stays where it is, unlike in rebuildFurniture.
    BuildViewTriangles(v.store, viewParts(v));
    recomputeColours(v);
    markViewChanged(v);
    redrawPerspectiveNow(v);
    redrawPlanWindow(v);
}

void furniturePanel(ViewerState& v, int)
{
    v.store.statisticsComputed = false;
    showViewerPanel(v, ViewerPanel::Furniture);
    setFurniturePanel(v);
}

// Returns a pointer into `v.settings.show`, so toggleFeature flips the setting itself and not a
// copy. An id without a case gives null and the toggle does nothing; a new feature therefore needs
// a case here as well as a row in the table.
bool* featureSwitch(ViewerState& v, int id)
{
    DisplaySwitches& s = v.settings.show;
    switch (id) {
    case VC_BREAKLINES: return &s.brk;
    case VC_EDGES: return &s.edge;
    case VC_GRID: return &s.grid;
    case VC_CONTOURS: return &s.cont;
    case VC_RIDGES: return &s.ridge;
    case VC_STREAMS: return &s.stream;
    case VC_FLOW: return &s.flow;
    }
    return nullptr;
}

void toggleFeature(ViewerState& v, int id)
{
    bool* flag = featureSwitch(v, id);
    if (!flag) return;
    *flag = !*flag;
    // Of these switches only the breaklines have the plan drawn again; the others change the
    // perspective alone.
    if (id == VC_BREAKLINES && v.planWindow && windowVisible(v.planWindow)) redrawPlanWindow(v);
    markViewChanged(v);
    requestRedraw(v);
    refreshPanel(v, ViewerPanel::Layers);
    redrawPerspectiveNow(v);
}

void displayDefaults(ViewerState& v, int)
{
    // Comes before the defaults, which set planShown to true; in the reverse order this assignment
    // would replace that with the flag's own initial value.
    v.panels = PanelFlags{};
    applyViewerDisplayDefaults(v);
    for (ViewerPanel p : {ViewerPanel::Layers, ViewerPanel::Driving, ViewerPanel::LightSource}) refreshPanel(v, p);
    placePanels(v);
    recomputeColours(v);
    markViewChanged(v);
    requestRedraw(v);
    redrawPerspectiveNow(v);
}

void rebuildFurniture(ViewerState& v, int)
{
    stopFlights(v);
    // Both marks are set before finishModelLoad, so that the load step finds them. ResetView then
    // puts the view back to its start, so the user's eye position is not kept.
    v.store.reloadPending = true;
    v.store.viewTrianglesStale = true;
    finishModelLoad(v);
    ResetView(v.settings, v.store);
    refreshPanel(v, ViewerPanel::Layers);
    refreshPanel(v, ViewerPanel::LightSource);
    recomputeColours(v);
    markViewChanged(v);
    redrawPlanWindow(v);
    redrawPerspectiveNow(v);
    focusMain(v);
}

// ---- Language and help ------------------------------------------------------------------

void languageCommand(ViewerState& v, int id)
{
    int index = viewerLanguageOfCommand(id);
    // An id that is no language, or a language that fails to load, ends the command here with
    // panels, view and menus as they were.
    if (index < 0 || !loadViewerLanguage(v.language, index, LanguageLoad::Command)) return;
    // The panels are created again after the load so that they take their texts from the new
    // language.
    createPanels(v);
    // A change of language therefore also returns the view to its defaults, empties the recorded
    // flight and sets the played frame to 0.
    applyViewerViewDefaults(v);
    recomputeColours(v);
    // Follows the load because languageInForce compares each row with the index now in use, which
    // moves the tick to the new language.
    updateAllMenuStates(v);
    relayout(v);
}

void helpBox(int stringId)
{
    // Looked up at each call, so the box follows the language in use.
    std::string text = moduleText(stringId);
    messageBox(MsgKind::Info, MsgIcon::Exclamation, "Scenorw", text.c_str());
}

void helpCommand(ViewerState&, int) { helpBox(2029); }
void aboutCommand(ViewerState&, int) { helpBox(2027); }

// ---- Menu rules: the tick or the greying of an item from the state -----------------------

bool legendShown(const ViewerState& v, int) { return v.panels.legendShown; }
bool planShown(const ViewerState& v, int) { return v.panels.planShown; }
bool parametersShown(const ViewerState& v, int) { return v.panels.parametersShown; }
bool furnitureShown(const ViewerState& v, int) { return v.panels.furnitureShown; }
bool layersShown(const ViewerState& v, int) { return v.panels.layersShown; }
bool lightShown(const ViewerState& v, int) { return v.panels.lightShown; }
bool trailShown(const ViewerState& v, int) { return v.plan.showTrail; }
bool furnitureDisplayed(const ViewerState& v, int) { return v.settings.show.Furniture; }
bool defaultViewOnLoad(const ViewerState& v, int) { return v.settings.defaultViewOnLoad; }
bool readoutAtEye(const ViewerState& v, int) { return v.readoutAtEye; }
bool followingPainter(const ViewerState& v, int) { return v.follow.enabled; }
bool followingTerrain(const ViewerState& v, int) { return v.motion.followTerrain; }
bool moveShown(const ViewerState& v, int) { return v.panels.moveShown; }
bool spinning(const ViewerState& v, int) { return v.motion.spinning; }
// Spinning takes precedence, so the ticks of Spin and Rotate are never shown together.
bool circling(const ViewerState& v, int) { return v.motion.circling && !v.motion.spinning; }
bool pathPlayed(const ViewerState& v, int) { return v.motion.playedFrame > 0; }
bool drivingShown(const ViewerState& v, int) { return v.panels.drivingShown; }
bool flightRecorded(const ViewerState& v, int) { return !v.flightRecords.empty(); }
bool repeating(const ViewerState& v, int) { return v.motion.repeatFlight; }
// 0 stands for "nothing to continue", so a flight that stopped at way point 0 cannot be continued,
// only begun again.
bool resumable(const ViewerState& v, int) { return v.motion.resumeFrame > 0; }
bool flightFileNamed(const ViewerState& v, int) { return !v.settings.flightFile.empty(); }
// Driving counts as well, so that Stop is on offer during a drive and not only during a played
// flight.
bool playing(const ViewerState& v, int) { return v.motion.flightPlaying || v.motion.driving; }
// The rules get the id so that one function can serve all the language rows; each row compares its
// own language with the one in use.
bool languageInForce(const ViewerState& v, int id) { return viewerLanguageOfCommand(id) == v.language.languageIndex; }

}  // namespace

// A row holds the id, the handler and up to two rules: the first ticks the item, the second tells
// whether it is available. A nullptr in first place skips the tick, as for VC_UNDO_FLIGHT, which
// is never ticked and is available only while a recorded flight exists. The order of the rows does
// not matter to the lookup, since no id occurs twice.
constexpr CommandRow kCommandTable[] = {
    // File
    {VC_OPEN, openModel},
    {VC_GET_VIEW, getView},
    {VC_SAVE_VIEW, saveView},
    {VC_LEGEND, legendCommand, {legendShown}},
    {VC_PRINT, printCommand},
    {VC_GET_FURNITURE, getParameters},
    {VC_SAVE_FURNITURE, saveParameters},
    {VC_GET_FURNITURE_LIBRARY, getParameters},
    {VC_SAVE_FURNITURE_LIBRARY, saveParameters},
    {VC_EXIT, exitCommand},
    // View
    {VC_PLAN, showPlan, {planShown}},
    {VC_PARAMETERS, showParametersPanel, {parametersShown}},
    {VC_LAYERS, showLayersPanel, {layersShown}},
    {VC_LIGHT_SOURCE, showLightPanel, {lightShown}},
    {VC_FURNITURE, furniturePanel, {furnitureShown}},
    {VC_SHOW_TRAIL, toggleTrail, {trailShown}},
    {VC_SHOW_FURNITURE, toggleFurnitureDisplay, {furnitureDisplayed}},
    {VC_RESET_EXTENT, resetExtent},
    {VC_DEFAULT_EXTENT, defaultExtent},
    {VC_DEFAULT_ON_LOAD, defaultOnLoad, {defaultViewOnLoad}},
    {VC_BREAKLINES, toggleFeature},
    {VC_EDGES, toggleFeature},
    {VC_GRID, toggleFeature},
    {VC_CONTOURS, toggleFeature},
    {VC_RIDGES, toggleFeature},
    {VC_STREAMS, toggleFeature},
    {VC_FLOW, toggleFeature},
    {VC_DISPLAY_DEFAULTS, displayDefaults},
    {VC_REBUILD_FURNITURE, rebuildFurniture},
    {VC_READOUT_AT_EYE, toggleReadout, {readoutAtEye}},
    {VC_FOLLOW_PAINTER, toggleFollowPainter, {followingPainter}},
    // Move
    {VC_MOVE, showMovePanel, {moveShown}},
    {VC_TOWARDS, moveTowards},
    {VC_AWAY, moveAway},
    {VC_FORWARD, moveForward},
    {VC_BACKWARD, moveBackward},
    {VC_HIGHER, moveHigher},
    {VC_LOWER, moveLower},
    {VC_LEFT, moveLeft},
    {VC_RIGHT, moveRight},
    {VC_ON_GROUND, putOnGround},
    {VC_FOLLOW_TERRAIN, toggleFollowTerrain, {followingTerrain}},
    {VC_EARTHQUAKE, earthquake},
    // Fly
    {VC_DRIVING, showDrivingPanel, {drivingShown}},
    {VC_SPIN, startSpin, {spinning}},
    {VC_ROTATE, startRotate, {circling}},
    {VC_FLY_PATH, flyPath, {pathPlayed}},
    {VC_NEW_FLIGHT, newFlight},
    {VC_RECORD_FLIGHT, recordFlight, {flightRecorded}},
    {VC_UNDO_FLIGHT, undoFlight, {nullptr, flightRecorded}},
    {VC_SAVE_FLIGHT, saveFlight},
    {VC_BEGIN_FLIGHT, beginFlight, {nullptr, flightFileNamed}},
    {VC_CONTINUE_FLIGHT, continueFlight, {nullptr, resumable}},
    {VC_REPEAT_FLIGHT, repeatFlight, {repeating}},
    {VC_STOP_FLIGHT, stopFlight, {nullptr, playing}},
    {VC_FLY_FURNITURE, flyFurniture},
    // Language
    {VC_LANGUAGE_ENGLISH, languageCommand, {languageInForce}},
    {VC_LANGUAGE_BAHASA, languageCommand, {languageInForce}},
    {VC_LANGUAGE_CHINESE_SIMPLIFIED, languageCommand, {languageInForce}},
    {VC_LANGUAGE_CHINESE_TRADITIONAL, languageCommand, {languageInForce}},
    {VC_LANGUAGE_FRENCH, languageCommand, {languageInForce}},
    {VC_LANGUAGE_GERMAN, languageCommand, {languageInForce}},
    {VC_LANGUAGE_ITALIAN, languageCommand, {languageInForce}},
    {VC_LANGUAGE_JAPANESE, languageCommand, {languageInForce}},
    {VC_LANGUAGE_KOREAN, languageCommand, {languageInForce}},
    {VC_LANGUAGE_PORTUGUESE, languageCommand, {languageInForce}},
    {VC_LANGUAGE_SPANISH, languageCommand, {languageInForce}},
    {VC_LANGUAGE_THAI, languageCommand, {languageInForce}},
    // About
    {VC_HELP, helpCommand},
    {VC_ABOUT, aboutCommand},
    // items with a state and no action
    {VC_STOP_FLIGHT_BAR, nullptr, {nullptr, playing}},
};
const int kCommandRowCount = int(std::size(kCommandTable));
// One less than kCommandRowCount: VC_STOP_FLIGHT_BAR has a row for its state but no handler, and
// is not counted as a command.
const int kCommandCount = kViewerCommandCount;

namespace {

// Compares each row with those after it, at compile time. The lookups stop at the first match, so
// a second row with the same id would never be reached.
constexpr bool idsOnce(const CommandRow* rows, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (rows[i].id == rows[j].id) return false;
    return true;
}

// every id of the program once; that the handlers come first is a test's, since a function's
// address is no constant where the sanitizers keep null checks
static_assert(std::size(kCommandTable) == kViewerCommandCount + 1, "a row for each id of viewer/command_ids.h");
// Needed beside the count above: one id entered twice and another forgotten would still give the
// right number of rows.
static_assert(idsOnce(kCommandTable, int(std::size(kCommandTable))), "one row per id");

}  // namespace

// True means that the id was used up here, even if the handler then did nothing or its dialog was
// cancelled; false means that no row with a handler has this id.
bool runCommand(ViewerState& v, int id)
{
    // no command runs while the earth shakes: any of them (Escape's Stop first) ends the shake
    if (v.motion.quaking && findCommand(id)) {
        // The command itself is dropped: choosing Open during the shake ends the shake and opens
        // nothing, and has to be chosen again. An id outside the table does not end it.
        v.motion.quaking = false;
        return true;
    }
    for (const CommandRow& row : kCommandTable) {
        // A row without a handler is passed over, so VC_STOP_FLIGHT_BAR ends in false unless the
        // earth was shaking.
        if (row.id != id || !row.handler) continue;
        row.handler(v, id);
        return true;
    }
    return false;
}

// The pointer leads into the constant table, so it stays valid and is not to be freed. It is null
// for an unknown id, and the handler of a row that is found can still be null.
const CommandRow* findCommand(int id)
{
    for (const CommandRow& row : kCommandTable)
        if (row.id == id) return &row;
    return nullptr;
}

bool writeJobParameterFile(ViewerState& v)
{
    std::string path = parameterFilePath(v.job);
    // No job name means no file to write: false, but without a message.
    if (path.empty()) return false;
    ParameterFileTarget t = parameterTarget(v);
    // Cleared so that an error left by some earlier call is not reported as the reason for this
    // failure. If it is still 0 afterwards, the message says "write failed".
    errno = 0;
    if (writeParameterFile(path, t)) {
        // Forgotten on success, so that a later failure on the same file is reported again.
        v.unwritableParameterFile.clear();
        return true;
    }
    // said once per file: it is written on every panel change and model switch
    if (v.unwritableParameterFile != path) {
        // Copied at once, before building the message can change errno.
        int e = errno;
        showError("Cannot write the parameter file <%s>: %s", path.c_str(), e ? strerror(e) : "write failed");
        v.unwritableParameterFile = path;
    }
    return false;
}

// Tests the last four characters: a dot, the two letters in either case, then any one character
// for the run. With "uv", "hill.UV7" passes and "hill.uv12" does not, as its fourth character from
// the end is "u". `letters` must be given in lower case, because only the name is folded.
bool hasRunExtension(const std::string& name, const char* letters)
{
    size_t n = name.size();
    if (n < 4 || name[n - 4] != '.') return false;
    // The cast is needed because tolower is undefined for negative values, which a plain char can
    // hold for bytes above 127 in a file name.
    return tolower((unsigned char)name[n - 3]) == letters[0] && tolower((unsigned char)name[n - 2]) == letters[1];
}
