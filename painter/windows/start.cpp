// SPDX-License-Identifier: GPL-3.0-or-later
// Index of this file: the language hooks, start-up in its order, the message loop, the system
// close, the final clean-up and the window positions.
#include <cstdlib>
#include <memory>

#include "convert/windows/open_in_window.h"
#include "painter/language.h"
#include "painter/painter_messages.h"
#include "painter/painter_settings.h"
#include "painter/startup.h"
#include "painter/windows/painter_windows.h"
#include "painter/windows/panels.h"
#include "platform/core/messages.h"
#include "painter_engine/painter_strings.h"
#include "platform/core/modules.h"
#include "platform/core/trace.h"
#include "platform/gui/accelerators.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/loop.h"
#include "platform/gui/menus.h"
#include "platform/gui/test_mode.h"

namespace {

// The program icon: a plan of three coloured triangles.
Surface programIcon()
{
    Surface s;
    resizeSurface(s, 32, 32);
    fillSurface(s, rgb(255, 255, 255));
    IPoint a[3] = {{2, 29}, {16, 3}, {16, 29}}, b[3] = {{16, 3}, {29, 29}, {16, 29}}, c[3] = {{2, 29}, {29, 29}, {16, 20}};
    fillPolygon(s, a, 3, solidBrush(rgb(0, 160, 0)), solidPen(rgb(0, 0, 0)));
    fillPolygon(s, b, 3, solidBrush(rgb(230, 200, 0)), solidPen(rgb(0, 0, 0)));
    fillPolygon(s, c, 3, solidBrush(rgb(0, 90, 220)), solidPen(rgb(0, 0, 0)));
    return s;
}

void installLanguageHooks(PainterState& p)
{
    PainterLanguageHooks h;
    h.saveWindowPositions = [&p] { saveWindowPositions(p); };
    h.createPanels = [&p] { createPanels(p); };
    h.beginMenuSwap = [&p] {
        killTimer(p.smallPlanWindow, TIMER_SMALL_PLAN);
        killTimer(p.mainWindow, TIMER_REPAINT);
        p.engine.view.busy = true;
        p.repaintTimerRunning = p.planTimerRunning = true;
        if (p.smallPlanShown && p.smallPlanWindow) showWindow(p.smallPlanWindow, false);
        showWindow(p.mainWindow, false);
    };
    h.setMainMenu = [&p](const Menu* menu) {
        setWindowMenu(p.mainWindow, menu);
        // mapped and at once unmapped at start, a window manager may leave the window unmapped
        if (p.mainWindowOpened) showWindow(p.mainWindow, true);
    };
    h.setLayerNamesMenu = [&p](const Menu*) { setPanelMenus(p); };
    h.setVolumeTableMenu = [](const Menu*) {};
    h.endMenuSwap = [&p] {
        restorePanelFlags(p);
        p.repositionPanels = true;
        showPanels(p, true);  // the small plan too: the swap made it anew
        if (p.smallPlanShown) fitOverview(p);
        PainterView& v = p.engine.view;
        if (p.modelLoaded) fitScale(v, p.engine.model);
        v.busy = false;
        p.repaintTimerRunning = p.planTimerRunning = false;
        v.repaintPending = true;
        refreshPlan(p, true);
        requestRedraw(v);
    };
    h.exitProcess = [](int status) { std::exit(status); };
    p.language.hooks = std::move(h);
}

}  // namespace

void askDisplayResolution(PainterView& v)
{
    // unrounded millimetres: rounding each side to whole millimetres would skew the plan
    if (!displayMillimetresPerPixel(v.mmPerPixelX, v.mmPerPixelY)) v.mmPerPixelX = v.mmPerPixelY = 1.0;
}

bool openPainterWindows(PainterState& p, int argc, char** argv, int& status)
{
    startGuiApplication(argc, argv);
    status = 0;
    // 1, 2: the trace and the start values
    // written only once this painter holds its model: a second one must not cut the first's
    traceOpenHeld("Corvanis.txt", "Corvanis log file\n");
    usePainterMessages();
    registerPainterStrings();
    resetPainterState(p);
    std::string scriptError;
    if (!dialogTestModeFromEnvironment(scriptError)) fprintf(stderr, "tramb: %s\n", scriptError.c_str());
    installMessageBoxes(nullptr);

    // 3, 4: first run and the language
    bool firstRun = !settingsKeyExists();
    if (firstRun) writeFirstRunPositions();  // the display flags start at their start values anyway
    installLanguageHooks(p);
    loadPainterLanguage(p.language, painter::startLanguageIndex());

    // 5, 6: the tool state and the options
    resetToolState(p);
    pushLayerHistory(p.engine.tools, p.engine.tools.selectedSlot, p.engine.palette.currentLayer);
    CommandWords words = openableCommandWords(argc - 1, argv + 1);  // terrain data opens as its job pair
    p.commandLine = words.legacy;
    const char* rest = painter::parseOptions(p.commandLine.c_str(), p);
    std::string fileArgument = rest;

    // 7, 8: the display and the palette
    askDisplayResolution(p.engine.view);
    selectColourScheme(p.engine.palette);

    // 9..11: the main window where it was last
    WindowRect stored;
    if (readWindowPosition("MainPos", stored))
        p.mainLeft = stored.left, p.mainTop = stored.top, p.mainRight = stored.right, p.mainBottom = stored.bottom;
    TopWindow* w = createMainWindow(p);
    setProgramIcon(programIcon());
    installMessageBoxes(w);
    std::string why;
    if (loadModuleFile("tramb_eng.so", "Tramb_Lan", p.ownResources, why))
        setAccelerators(findAccelerators(p.ownResources.resources, "TRAMB"), w);
    showWindow(w, false);

    // 12..14: the other windows, the panels and the menus
    createPointerInfo(p);
    createSmallPlan(p);
    createPanels(p);
    loadMenus(p.language);  // the main window opens once the model is ready
    onTerminationRequest([&p] { systemClose(p, false); });

    // 15..18: the model and its files
    OpenOptions open;
    open.loadedTrace = "files loaded \n\n";
    bool opened = painter::findTriangleFileName(p, fileArgument.c_str(), words.pathWord) && openModel(p, p.triangleFileName, open);
    if (!opened && p.openFailure == OpenFailure::Locked) traceDrop();
    traceCommit();
    if (!opened) {
        status = 1;
        return false;
    }
    p.settings.currentJob = p.settings.referenceJob;

    // 19..21
    refreshLayerPanels(p);
    selectColourScheme(p.engine.palette);
    p.engine.tools.toolMode = TOOL_PICK;
    p.panelShown[PANEL_PALETTE_STRIP] = p.panelShown[PANEL_FLOAT_TOOL] = true;
    traceLogf("Read parameters. Look at watch %.2f seconds since startup\n", p.seconds());

    // 22, 23: shown, and the first drawing requested through timer 600
    showPanels(p);
    p.mainWindowOpened = true;
    showWindow(w, true);
    updateWindowNow(w);
    p.copyPending = true;
    fitScale(p.engine.view, p.engine.model);
    refreshPlan(p, false);
    p.engine.model.areasChanged = p.engine.model.volumesChanged = true;
    computeVolumes(p.regions, p.engine.model);
    refreshPanels(p);
    traceLogf("Check again %.2f since startup.  Refresh model.\n", p.seconds());
    focusWindow(w);

    return !p.cleanupDone;
}

int startPainter(int argc, char** argv)
{
    auto state = std::make_unique<PainterState>();  // the windows' handlers hold it to the loop's end
    PainterState& p = *state;
    int status = 0;
    if (!openPainterWindows(p, argc, argv, status)) return status;
    return runMessageLoop();
}

void saveWindowPositions(PainterState& p)
{
    WindowRect r;
    if (p.mainWindow && windowPlacement(p.mainWindow, r))
        writeWindowPosition("MainPos", r);
    savePanelPositions(p);
    if (p.smallPlanShown) saveSmallPlanPosition(p);
}

void finalCleanup(PainterState& p)
{
    if (p.cleanupDone) return;
    saveWindowPositions(p);
    killTimer(p.smallPlanWindow, TIMER_SMALL_PLAN);
    killTimer(p.mainWindow, TIMER_REPAINT);
    if (p.smallPlanWindow) showWindow(p.smallPlanWindow, false);
    destroyPanels(p);
    if (p.pointerInfoWindow) showWindow(p.pointerInfoWindow, false);
    if (p.mainWindow) showWindow(p.mainWindow, false);
    releaseMouse();
    p.cleanupDone = true;
    releaseOpenModel(p);
    int language = p.language.languageIndex;
    unloadPainterLanguage(p.language);
    p.engine.plan = Surface{};
    p.engine.overview = Surface{};
    writeLanguage(language);
    traceClose("\nend \n");
}

void systemClose(PainterState& p, bool mayAsk)
{
    if (p.cleanupDone) {
        postQuit(0);
        return;
    }
    endMouseStroke(p);
    // the backup pair when modified, the layer and parameter files when changed, all in the job folder
    bool ok = saveChangedFiles(p);
    if (!ok && mayAsk && !askOkCancel("Not every file could be written. Close anyway?")) return;
    finalCleanup(p);
    p.engine.model.modified = false;
    postQuit(ok ? 0 : 1);  // a close that could not save is a failed close
}
