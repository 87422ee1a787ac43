// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/windows/commands.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "platform/core/messages.h"
#include "platform/core/temp_file.h"
#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/window.h"
#include "viewer/view_file.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/follow_window.h"
#include "viewer/windows/furniture_panel.h"
#include "viewer/windows/legend_panel.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/motion_commands.h"
#include "viewer/windows/plan_window.h"
#include "viewer/windows/printer_panel.h"
#include "viewer/windows/viewer_panels.h"

namespace {

const FileFilter kUtFilter{"Orvel UT files (*.ut?)", "*.ut?"};
const FileFilter kUvFilter{"Orvel UV files (*.uv?)", "*.uv?"};
const FileFilter kUhFilter{"Orvel UH files (*.uh?)", "*.uh?"};

ParameterFileTarget parameterTarget(ViewerState& v)
{
    return ParameterFileTarget{v.settings, v.panels, v.print, v.furniture};
}

// "%s/%s.uv%s" and the like; without a job the dialog starts with no name rather than "/.uv"
std::string jobFile(const ViewerState& v, const char* letters)
{
    if (v.job.jobName.empty()) return std::string();
    return joinPath(v.job.jobPath, v.job.jobName + "." + letters + v.job.runName);
}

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

void stopFlights(ViewerState& v)
{
    v.motion.driving = false;
    v.motion.furnitureFlying = false;
}

// ---- File commands ----------------------------------------------------------------------

void openModel(ViewerState& v, int)
{
    writeJobParameterFile(v);
    v.store.baseColoursComputed = v.store.shadingComputed = v.store.statisticsComputed = false;
    v.flightRecords.clear();
    std::string chosen;
    if (!chooseToRead(v, v.job.triangleFileName, kUtFilter, 2018, chosen)) {
        focusMain(v);
        return;
    }
    traceLog("\n open file <");
    traceLog(chosen.c_str());
    traceLog(">\n");
    v.job.triangleFileName = chosen;
    deriveJobFromTriangleFile(v.job, chosen);
    if (!v.job.jobName.empty()) {
        traceLogf(" current dir <%s> curJob (%s) curRun <%s>", v.job.jobPath.c_str(), v.job.jobName.c_str(),
                  v.job.runName.c_str());
        std::string params = jobFile(v, "uh");
        traceLog("\n read <");
        traceLog(params.c_str());
        traceLog(">\n");
        applyViewDefaults(v.settings, v.store);
        ParameterFileTarget t = parameterTarget(v);
        dropFurnitureTriangles(v.store);  // the file's objects release their arrays
        readParameterFile(params, v.job.libraryPath, t);
        v.store.reloadPending = true;
        v.job.viewFileName = jobFile(v, "uv");
    }
    // the chosen file itself: a text model keeps its own name
    if (loadModelInWindows(v, chosen))
        for (ViewerPanel p : {ViewerPanel::Layers, ViewerPanel::LightSource, ViewerPanel::Driving}) refreshPanel(v, p);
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
        markViewChanged(v);
        recomputeColours(v);
        redrawPerspectiveNow(v);
        redrawPlanWindow(v);
        for (ViewerPanel p : {ViewerPanel::Legend, ViewerPanel::Layers, ViewerPanel::Parameters, ViewerPanel::LightSource})
            refreshPanel(v, p);
    }
    refreshPicture(v);
}

void saveView(ViewerState& v, int)
{
    std::string chosen;
    if (chooseToWrite(v, jobFile(v, "uv"), kUvFilter, 2022, chosen)) {
        v.job.viewFileName = chosen;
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
    bool library = id == 1042;
    std::string chosen;
    if (chooseToWrite(v, library ? libraryFile(v) : jobFile(v, "uh"), kUhFilter, library ? 2040 : 2039, chosen)) {
        ParameterFileTarget t = parameterTarget(v);
        writeParameterFile(chosen, t);
    }
    refreshPicture(v);
}

void getParameters(ViewerState& v, int id)
{
    bool library = id == 1046;
    std::string chosen;
    if (chooseToRead(v, library ? libraryFile(v) : jobFile(v, "uh"), kUhFilter, 2007, chosen)) {
        applyViewDefaults(v.settings, v.store);
        ParameterFileTarget t = parameterTarget(v);
        dropFurnitureTriangles(v.store);  // the file's objects release their arrays
        readParameterFile(chosen, v.job.libraryPath, t);
        v.store.reloadPending = true;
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
    if (!v.plan.showTrail) ClearTrail(v.plan);
    if (v.planWindow && !windowVisible(v.planWindow) && v.plan.showTrail) {
        showWindow(v.planWindow, true);
        v.panels.planShown = true;
    }
    if (v.planWindow && windowVisible(v.planWindow)) redrawPlanWindow(v);
}

void resetExtent(ViewerState& v, int)
{
    stopMotion(v);
    stopFlights(v);
    v.persp.viewChanged = false;
    v.motion.followTerrain = false;
    const ModelStore& st = v.store;
    double dx = st.maximum[0] - st.minimum[0], dy = st.maximum[1] - st.minimum[1];
    double radius = std::max(1.0, 0.625 * std::sqrt(dx * dx + dy * dy));
    double ground = 0;
    int32_t search = 0;
    if (!GroundLevelAt(st, 0, 0, ground, search)) ground = 0.5 * (st.minimum[2] + st.maximum[2]);
    Camera& cam = v.settings.camera;
    v.settings.bTravel = cam.bear;
    cam.eyeX = -std::cos((90 - cam.bear) * kDegToRad) * radius;
    cam.eyeY = -std::sin((90 - cam.bear) * kDegToRad) * radius;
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
    if (!SizeViewArrays(v.store, &v.furniture)) v.store.nViewTriangles = 0;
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

bool* featureSwitch(ViewerState& v, int id)
{
    DisplaySwitches& s = v.settings.show;
    switch (id) {
    case 1082: return &s.brk;
    case 1083: return &s.edge;
    case 1084: return &s.grid;
    case 1085: return &s.cont;
    case 1086: return &s.ridge;
    case 1087: return &s.stream;
    case 1088: return &s.flow;
    }
    return nullptr;
}

void toggleFeature(ViewerState& v, int id)
{
    bool* flag = featureSwitch(v, id);
    if (!flag) return;
    *flag = !*flag;
    if (id == 1082 && v.planWindow && windowVisible(v.planWindow)) redrawPlanWindow(v);
    markViewChanged(v);
    requestRedraw(v);
    refreshPanel(v, ViewerPanel::Layers);
    redrawPerspectiveNow(v);
}

void displayDefaults(ViewerState& v, int)
{
    applyDisplayDefaults(v.settings, v.store);
    v.plan.showTrail = true;
    v.panels = PanelFlags{};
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
    if (index < 0 || !loadViewerLanguage(v.language, index, LanguageLoad::Command)) return;
    createPanels(v);
    applyViewDefaults(v.settings, v.store);
    recomputeColours(v);
    updateAllMenuStates(v);
    relayout(v);
}

void helpBox(int stringId)
{
    std::string text = moduleText(stringId);
    messageBox(MsgKind::Info, MsgIcon::Exclamation, "Scenorw", text.c_str());
}

void helpCommand(ViewerState&, int) { helpBox(2029); }
void aboutCommand(ViewerState&, int) { helpBox(2027); }

}  // namespace

const CommandRow kCommandTable[] = {
    // File
    {1152, openModel},
    {1112, getView},
    {1111, saveView},
    {1110, legendCommand},
    {1041, printCommand},
    {1043, getParameters},
    {1044, saveParameters},
    {1046, getParameters},
    {1042, saveParameters},
    {1040, exitCommand},
    // View
    {1023, showPlan},
    {1022, showParametersPanel},
    {1021, showLayersPanel},
    {1020, showLightPanel},
    {1047, furniturePanel},
    {1160, toggleTrail},
    {1045, toggleFurnitureDisplay},
    {1161, resetExtent},
    {1024, defaultExtent},
    {1025, defaultOnLoad},
    {1082, toggleFeature},
    {1083, toggleFeature},
    {1084, toggleFeature},
    {1085, toggleFeature},
    {1086, toggleFeature},
    {1087, toggleFeature},
    {1088, toggleFeature},
    {1089, displayDefaults},
    {1162, rebuildFurniture},
    {1180, toggleReadout},
    {1181, toggleFollowPainter},
    // Move
    {1001, showMovePanel},
    {1007, moveTowards},
    {1006, moveAway},
    {1005, moveForward},
    {1004, moveBackward},
    {1003, moveHigher},
    {1002, moveLower},
    {1100, moveLeft},
    {1101, moveRight},
    {1080, putOnGround},
    {1153, toggleFollowTerrain},
    {1081, earthquake},
    // Fly
    {1132, showDrivingPanel},
    {1137, startSpin},
    {1131, startRotate},
    {1151, flyPath},
    {1134, newFlight},
    {1133, recordFlight},
    {1136, undoFlight},
    {1135, saveFlight},
    {1157, beginFlight},
    {1156, continueFlight},
    {1150, repeatFlight},
    {1154, stopFlight},
    {1130, flyFurniture},
    // Language
    {3000, languageCommand},
    {3001, languageCommand},
    {3002, languageCommand},
    {3003, languageCommand},
    {3004, languageCommand},
    {3005, languageCommand},
    {3006, languageCommand},
    {3007, languageCommand},
    {3008, languageCommand},
    {3009, languageCommand},
    {3010, languageCommand},
    {3011, languageCommand},
    // About
    {1171, helpCommand},
    {1170, aboutCommand},
};
const int kCommandCount = int(std::size(kCommandTable));

bool runCommand(ViewerState& v, int id)
{
    for (const CommandRow& row : kCommandTable) {
        if (row.id != id) continue;
        row.handler(v, id);
        return true;
    }
    return false;
}

bool writeJobParameterFile(ViewerState& v)
{
    std::string path = parameterFilePath(v.job);
    if (path.empty()) return false;
    ParameterFileTarget t = parameterTarget(v);
    return writeParameterFile(path, t);
}

bool hasRunExtension(const std::string& name, const char* letters)
{
    size_t n = name.size();
    if (n < 4 || name[n - 4] != '.') return false;
    return tolower((unsigned char)name[n - 3]) == letters[0] && tolower((unsigned char)name[n - 2]) == letters[1];
}
