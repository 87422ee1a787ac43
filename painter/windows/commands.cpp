// SPDX-License-Identifier: GPL-3.0-or-later
// Index of this file: the tool state, view and layer commands, file commands (open, save,
// save as, close, abandon, parameters), section, help, language, the command table, ticks.
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "convert/windows/open_in_window.h"
#include "painter/language.h"
#include "painter/painter_settings.h"
#include "painter/startup.h"
#include "painter/windows/painter_windows.h"
#include "platform/core/messages.h"
#include "painter_engine/painter_model.h"
#include "painter_engine/painter_plan.h"
#include "painter_engine/painter_strings.h"
#include "platform/core/env.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/loop.h"
#include "platform/gui/menus.h"

namespace {

constexpr int STR_POINTS_FILE_TITLE = 452;
constexpr int STR_PARAMETERS_LOAD_TITLE = 465;
constexpr int STR_PARAMETERS_SAVE_TITLE = 466;
constexpr int STR_TRIANGLE_FILE_TITLE = 467;

// ---- Tools, layers and the view --------------------------------------------------------------

void toolCommand(PainterState& p, int id)
{
    static const struct {
        int command, tool;
    } TOOLS[] = {{244, TOOL_PICK}, {242, TOOL_PAINT}, {243, TOOL_BRUSH}, {241, TOOL_FLOOD}, {245, TOOL_FREEZE}, {246, TOOL_HIDE}};
    if (p.engine.tools.dragging) return;  // a stroke keeps its tool to the release
    for (const auto& t : TOOLS)
        if (t.command == id) p.engine.tools.toolMode = t.tool;
    if (id == 245 || id == 246) p.engine.view.repaintPending = true;
    layerChanged(p);
}

// 216..218 and 224..226: flags of the current layer or of all layers.
void freezeHideCommand(PainterState& p, int id)
{
    LayerPalette& pal = p.engine.palette;
    int L = pal.currentLayer & 255;
    bool changed = true;
    switch (id) {
    case 216:
        changed = pal.frozen[L];
        pal.frozen[L] = false;
        break;
    case 217: std::fill(std::begin(pal.frozen), std::end(pal.frozen), true); break;
    case 218: std::fill(std::begin(pal.frozen), std::end(pal.frozen), false); break;
    case 224:
        std::fill(std::begin(pal.hidden), std::end(pal.hidden), true);
        std::fill(std::begin(pal.frozen), std::end(pal.frozen), true);
        break;
    case 225:
        changed = pal.frozen[L] || pal.hidden[L];
        pal.frozen[L] = pal.hidden[L] = false;
        break;
    case 226:
        for (int k = 0; k < 256; ++k)
            if (pal.hidden[k]) pal.frozen[k] = pal.hidden[k] = false;
        break;
    default: break;
    }
    p.engine.view.repaintPending = true;
    if (changed) refreshPlan(p, true);
    layerChanged(p);
}

void undoCommand(PainterState& p, int)
{
    if (p.engine.tools.dragging) return;
    undo(p.engine);
    p.engine.view.repaintPending = true;
    requestRedraw(p.engine.view);
    refreshPlan(p, true);
}

void zoomCommand(PainterState& p, int id)
{
    PainterView& v = p.engine.view;
    PainterModel& m = p.engine.model;
    if (!p.modelLoaded) return;
    // the view operations save the view themselves: one history entry per command
    switch (id) {
    case 201: zoomExtents(v, m); break;
    case 202: zoomIn(v, m); break;
    case 203: zoomOut(v, m); break;
    case 204: popView(v, m); break;
    default:
        fitScale(v, m);
        refreshPlan(p, true);
        break;
    }
}

void optionCommand(PainterState& p, int id)
{
    DisplayOptions& o = p.engine.view.options;
    if (id == 222) o.allPoints = !o.allPoints;
    if (id == 213) o.shading = !o.shading;
    refreshPlan(p, true);
}

void stepLayer(PainterState& p, int id)
{
    PainterEngine& e = p.engine;
    int L = e.palette.currentLayer + (id == 214 ? 1 : -1);
    selectLayer(p, L < 0 || L > 255 ? 0 : L, SELECT_HISTORY, false);
    refreshLayerPanels(p);
    if (!e.view.busy) refreshPlan(p, true);
}

void panelsCommand(PainterState& p, int id) { panelCommand(p, id); }
void smallPlanCommand(PainterState& p, int) { toggleSmallPlan(p); refreshPlan(p, true); }
void pointerInfoCommand(PainterState& p, int) { togglePointerInfo(p); }
void writeTableCommand(PainterState& p, int) { writeVolumeTableText(p); }
void openTableCommand(PainterState& p, int) { openWrittenTable(p); }

void resetPositionsCommand(PainterState& p, int)
{
    writeWindowPosition("AxisPos", WindowRect{0, 0, 0, 0});
    static const char* const names[] = {"DepthCtlPos", "DepthTablePos", "AreaTablePos", "VolumeTablePos",
                                        "LayerNamesPos", "SmallPlanPos"};
    long corner = 10;
    for (const char* n : names) {
        writeWindowPosition(n, WindowRect{int(corner), int(corner + 10), 0, 0});
        corner += 20;
    }
    resetPanelPositions(p);
    hideSmallPlan(p);
    if (p.pointerInfoShown) togglePointerInfo(p);
    resetToolState(p);
    requestRedraw(p.engine.view);
    refreshPlan(p, true);
}

// ---- Files -----------------------------------------------------------------------------------

std::vector<FileFilter> triangleFilters()
{
    return {{"Triangles Save As layer files (*.ut?)", "*.ut?"},
            {"Points Save As layer files (*.up?)", "*.up?"},
            {"Allfiles", "*.*"}};
}

std::vector<FileFilter> parameterFilters()
{
    return {{"Parameter Files (*.ot?)", "*.ot*"}, {"Layer Files (*.ol)", "*.ol*"}, {"Allfiles", "*.*"}};
}

void reportSaved(const std::string& triangles, const std::string& points)
{
    std::string saved = painterString(STR_SAVED);
    showInfo("%s <%s> %s \n%s <%s> %s", saved.c_str(), triangles.c_str(), painterString(STR_AS_TRIANGLES).c_str(),
             saved.c_str(), points.c_str(), painterString(STR_AS_POINTS).c_str());
}

// The backup pair; false (the model still marked modified) after the writer's message.
void saveCommand(PainterState& p, int)
{
    if (!p.modelLoaded) return;
    PainterModel& m = p.engine.model;
    if (!saveBackupPair(p)) return;
    m.modified = false;
    reportSaved(m.backupTriangleFile, m.backupPointsFile);
    takeBaseline(m);
    refreshPlan(p, true);
}

// The second and third characters of the extension become `a` and `b` (names of more than 3).
std::string withExtensionLetters(std::string name, char a, char b)
{
    size_t dot = name.rfind('.');
    size_t sep = lastSeparator(name);
    if (name.size() > 3 && dot != std::string::npos && (sep == std::string::npos || dot > sep) && dot + 2 < name.size())
        name[dot + 1] = a, name[dot + 2] = b;
    return name;
}

void saveAsCommand(PainterState& p, int)
{
    if (!p.modelLoaded) return;
    PainterModel& m = p.engine.model;
    FileDialogRequest r;
    r.owner = p.mainWindow;
    r.save = true;
    r.title = moduleString(STR_TRIANGLE_FILE_TITLE);
    r.filters = triangleFilters();
    r.initialName = m.backupTriangleFile;
    r.flags = OverwritePrompt | PathMustExist;
    std::string triangles, points;
    if (!chooseFile(r, triangles)) return;
    triangles = withExtensionLetters(triangles, 'u', 't');
    r.title = moduleString(STR_POINTS_FILE_TITLE);
    r.initialName = m.backupPointsFile;
    if (!chooseFile(r, points)) return;
    points = withExtensionLetters(points, 'u', 'p');
    if (points == triangles) {
        showError("The points copy cannot have the name of the triangle copy <%s>", triangles.c_str());
        return;
    }
    flushTriangles(m);
    if (!saveModelFiles(m, triangles.c_str(), points.c_str())) return;
    m.saveAsTriangleFile = triangles;
    m.saveAsPointsFile = points;
    reportSaved(triangles, points);
    refreshPlan(p, true);
}

// The chosen model name must hold a separator followed by a name with a dot, longer than 6
// characters, or a short name of the model name rule ("a.ut1").
bool acceptableModelPath(const std::string& path)
{
    size_t sep = lastSeparator(path);
    if (sep == std::string::npos) return false;
    std::string name = path.substr(sep + 1);
    return hasModelNameShape(name) || (path.size() > 6 && name.size() > 6 && name.find('.') != std::string::npos);
}

// The model at `path` belongs to the job open now: the same folder, job name and run.
bool sameJob(const PainterState& p, const std::string& path)
{
    std::string name = lastComponent(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.substr(0, dot) != p.jobName || name.back() != p.runName) return false;
    std::string dir = directoryPart(path);
    struct stat a, b;
    return stat(dir.empty() ? "." : dir.c_str(), &a) == 0 && stat(p.jobPath.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void openCommand(PainterState& p, int)
{
    PainterEngine& e = p.engine;
    PainterModel& m = e.model;
    // the job fields describe the open model; looking up the current job must not move them
    std::string keepPath = p.jobPath, keepName = p.jobName, keepDir = workingDirectory();
    char keepRun = p.runName;
    painter::locateCurrentJob(p);
    std::string jobDir = workingDirectory();
    p.jobPath = keepPath, p.jobName = keepName, p.runName = keepRun;
    if (p.modelLoaded && m.modified) {
        if (askOkCancel("Save file <%s> ", p.triangleFileName.c_str())) {
            // a failed save stops here: the model and its revert baseline stay as they are
            if (!saveBackupPair(p)) {
                changeDirectory(keepDir);
                return;
            }
            takeBaseline(m);
        } else {
            revertLayers(m);
        }
        m.modified = false;
    }
    FileDialogRequest r;
    r.owner = p.mainWindow;
    r.title = moduleString(STR_TRIANGLE_FILE_TITLE);
    r.filters = triangleFilters();
    r.filters.insert(r.filters.begin() + 1, FileFilter{kSourceFilterDescription, kSourceFilterPattern});
    r.initialName = joinPath(jobDir, p.settings.referenceJob.job + ".ut" + std::string(1, p.settings.referenceJob.run));
    r.flags = PathMustExist;
    std::string chosen;
    bool opened = false;
    // terrain data opens as the job pair it converts into; a failed conversion is as a cancel
    if (chooseFile(r, chosen) && convertSourceForOpen(p.mainWindow, chosen)) {
        traceLog("open <");
        traceLog(chosen.c_str());
        traceLog("> file\n");
        if (!acceptableModelPath(chosen)) {
            showWarning(" %s %s ", painterString(STR_BAD_FILE).c_str(), chosen.c_str());
        } else {
            std::string dir = directoryPart(chosen);
            changeDirectory(dir);
            std::string name = lastComponent(chosen);
            size_t dot = name.rfind('.');
            traceLogf("\n Job is <%s> Run name is <%c> file open details \n", name.substr(0, dot).c_str(), name.back());
            // the new model loads beside the old one, which goes only when the new one is ready
            OpenOptions o;
            o.readJobFiles = false;
            // a model of another job brings that job's layer and parameter files: the old job's
            // changes go to its own files first, and never into the new job's
            if (p.modelLoaded && !sameJob(p, chosen)) {
                saveChangedFiles(p);
                o.readJobFiles = true;
            }
            if (openModel(p, chosen, o)) {
                opened = true;
            } else {
                if (p.openFailure == OpenFailure::Load) showInfo("files fails");
                if (p.openFailure == OpenFailure::Prepare) showInfo("limits fail");
                // the old model's names are relative to where it was opened
                changeDirectory(keepDir);
                if (p.openFailure == OpenFailure::Load || p.openFailure == OpenFailure::Prepare) return;
            }
        }
    } else {
        changeDirectory(keepDir);
    }
    if (opened) e.view.geometryDirty = true;
    m.areasChanged = m.volumesChanged = true;
    p.ready = true;
    resetToolState(p);
    layerChanged(p);
    refreshLayerPanels(p);
    if (p.modelLoaded) fitScale(e.view, m);
    fitOverview(p);
    refreshPlan(p, true);
}

// The closing sequence of the File commands: the layer and parameter files when changed, then
// clean-up and the quit request. False (the window stays) when a write failed and the user
// chose not to close.
bool closingSequence(PainterState& p)
{
    PainterModel& m = p.engine.model;
    bool wasModified = m.modified;
    m.modified = false;  // the backup pair is the commands' own business
    bool ok = saveChangedFiles(p);
    m.modified = wasModified;
    if (!ok && !askOkCancel("Not every file could be written. Close anyway?")) return false;
    m.modified = false;
    finalCleanup(p);
    postQuit(0);
    return true;
}

void closeCommand(PainterState& p, int)
{
    PainterModel& m = p.engine.model;
    if (p.modelLoaded && m.modified && !saveBackupPair(p)) {
        if (!askOkCancel("The backup of <%s> could not be written. Close anyway?", p.triangleFileName.c_str())) return;
    } else {
        m.modified = false;
    }
    closingSequence(p);
}

void abandonCommand(PainterState& p, int)
{
    if (!askOkCancel("%s <%s> ", painterString(STR_ABORTING).c_str(), p.triangleFileName.c_str())) return;
    if (p.modelLoaded) revertLayers(p.engine.model);
    p.engine.model.modified = false;
    closingSequence(p);
}

std::string parameterDialogName(const PainterState& p)
{
    return joinPath(p.jobPath, p.jobName + ".ot" + std::string(1, p.runName ? p.runName : '1'));
}

void saveParametersCommand(PainterState& p, int)
{
    changeDirectory(p.jobPath);
    FileDialogRequest r;
    r.owner = p.mainWindow;
    r.save = true;
    r.title = moduleString(STR_PARAMETERS_SAVE_TITLE);
    r.filters = parameterFilters();
    r.initialName = parameterDialogName(p);
    r.flags = OverwritePrompt;
    std::string chosen;
    if (chooseFile(r, chosen) && !chosen.empty() && p.modelLoaded) {
        if (!writePainterParameters(chosen, p.targets(), p.engine.model, p.clock))
            showError("Cannot write the parameter file <%s>", chosen.c_str());
    }
    if (p.smallPlanShown) armSmallPlanTimer(p, 1000);
    p.engine.view.repaintPending = true;
    changeDirectory(p.jobPath);
    refreshPanels(p);
}

void loadParametersCommand(PainterState& p, int)
{
    std::string keepPath = p.jobPath, keepName = p.jobName;
    char keepRun = p.runName;
    painter::locateCurrentJob(p);
    p.jobPath = keepPath, p.jobName = keepName, p.runName = keepRun;
    changeDirectory(p.jobPath);
    FileDialogRequest r;
    r.owner = p.mainWindow;
    r.title = moduleString(STR_PARAMETERS_LOAD_TITLE);
    r.filters = parameterFilters();
    r.initialName = parameterDialogName(p);
    r.flags = PathMustExist | FileMustExist;
    std::string chosen;
    if (chooseFile(r, chosen) && !chosen.empty()) readPainterParameters(chosen, p.libraryPath, p.targets());
    if (p.regions.generate) p.regions.generateRequest = true;
    p.engine.model.areasChanged = p.engine.model.volumesChanged = true;
    refreshPanels(p);
}

// ---- Section ---------------------------------------------------------------------------------

void sectionCommand(PainterState& p, int)
{
    traceLog("get section\n");
    PainterEngine& e = p.engine;
    PainterModel& m = e.model;
    PainterView& v = e.view;
    if (!p.modelLoaded || e.plan.width <= 0) return;
    int n = sectionAlong(m, m.xMin, m.yMin, m.xMax, m.yMax);
    auto screenOf = [&](double x, double y, double z) {
        double xr = x, yr = y, depth;
        if (v.rotated) rotatePoint(v, x, y, z, xr, yr, depth);
        return IPoint{screenX(v, xr), screenY(v, yr)};
    };
    IPoint previous{0, 0};
    for (int i = 0; i < n && i < int(m.sections.size()); ++i) {
        const SectionRecord& s = m.sections[size_t(i)];
        IPoint at = screenOf(s.x, s.y, s.z);
        int32_t t = s.triangle;
        if (t >= 0 && t < m.nTriangles && verticesInRange(m, m.triangles[t])) {
            IPoint corners[3];
            for (int k = 0; k < 3; ++k) {
                const PointRecord& q = m.points[m.triangles[t].vertex[k]];
                corners[k] = screenOf(q.x, q.y, q.z);
            }
            fillPolygon(e.plan, corners, 3, solidBrush(rgb(0, 255, 0)), nullPen);
        }
        drawEllipse(e.plan, at.x - 5, at.y - 5, at.x + 6, at.y + 6, solidBrush(rgb(0, 0, 255)), nullPen);
        if (i > 0) drawLine(e.plan, previous.x, previous.y, at.x, at.y, solidPen(rgb(255, 0, 0), 4));
        previous = at;
    }
    if (p.mainWindow) paintSurface(p.mainWindow, e.plan);
}

// ---- Help and language -----------------------------------------------------------------------

void helpCommand(PainterState&, int id)
{
    static const struct {
        int command, string;
    } HELP[] = {{420, 456}, {421, 458}, {422, 459}, {423, 460}, {424, 455}, {425, 454}, {426, 461}, {427, 427}, {499, 498}};
    for (const auto& h : HELP)
        if (h.command == id) showInfo("%s", moduleText(h.string).c_str());
}

void languageCommand(PainterState& p, int id)
{
    int index = painterLanguageOfCommand(id);
    if (index < 0 || p.engine.view.busy) return;
    switchLanguage(p.language, index);
}

const PainterCommand COMMANDS[] = {
    {181, openCommand},          {182, saveCommand},           {183, saveAsCommand},
    {185, closeCommand},         {186, panelsCommand},         {187, abandonCommand},
    {890, saveParametersCommand}, {891, loadParametersCommand},
    {244, toolCommand},          {242, toolCommand},           {243, toolCommand},
    {241, toolCommand},          {245, toolCommand},           {246, toolCommand},
    {216, freezeHideCommand},    {217, freezeHideCommand},     {218, freezeHideCommand},
    {225, freezeHideCommand},    {224, freezeHideCommand},     {226, freezeHideCommand},
    {219, undoCommand},          {223, smallPlanCommand},      {227, panelsCommand},
    {212, panelsCommand},        {205, pointerInfoCommand},    {699, panelsCommand},
    {220, panelsCommand},        {201, zoomCommand},           {202, zoomCommand},
    {203, zoomCommand},          {204, zoomCommand},           {206, zoomCommand},
    {207, resetPositionsCommand}, {222, optionCommand},        {213, optionCommand},
    {211, panelsCommand},        {228, panelsCommand},         {229, panelsCommand},
    {230, panelsCommand},        {231, panelsCommand},         {232, panelsCommand},
    {233, panelsCommand},        {234, panelsCommand},         {214, stepLayer},
    {215, stepLayer},            {801, sectionCommand},        {802, panelsCommand},
    {235, panelsCommand},        {236, panelsCommand},         {237, writeTableCommand},
    {238, openTableCommand},
    {3000, languageCommand},     {3001, languageCommand},      {3002, languageCommand},
    {3003, languageCommand},     {3004, languageCommand},      {3005, languageCommand},
    {3006, languageCommand},     {3007, languageCommand},      {3008, languageCommand},
    {3009, languageCommand},     {3010, languageCommand},      {3011, languageCommand},
    {420, helpCommand},          {421, helpCommand},           {422, helpCommand},
    {423, helpCommand},          {424, helpCommand},           {425, helpCommand},
    {426, helpCommand},          {427, helpCommand},           {499, helpCommand},
};

}  // namespace

const PainterCommand* painterCommands(int& count)
{
    count = int(std::size(COMMANDS));
    return COMMANDS;
}

bool runPainterCommand(PainterState& p, int id)
{
    if (p.cleanupDone) return false;
    for (const PainterCommand& c : COMMANDS)
        if (c.id == id) {
            // a command that arrives mid-stroke (a key, a menu by keyboard) finds the stroke ended
            endMouseStroke(p);
            c.run(p, id);
            return true;
        }
    return false;
}

void resetToolState(PainterState& p)
{
    PainterTools& t = p.engine.tools;
    const PainterTools start;
    std::copy(std::begin(start.slotLayer), std::end(start.slotLayer), t.slotLayer);
    t.selectedSlot = start.selectedSlot;
    p.engine.view.options = DisplayOptions{};
    selectLayer(p, LayerPalette{}.currentLayer, 0, false);
    t.toolMode = start.toolMode;
}

void tickMenuPopup(PainterState& p, int position)
{
    TopWindow* w = p.mainWindow;
    struct Tick {
        int command;
        bool on;
    };
    std::vector<Tick> ticks;
    int tool = p.engine.tools.toolMode;
    switch (position) {
    case 1:
        ticks = {{244, tool == TOOL_PICK}, {242, tool == TOOL_PAINT}, {243, tool == TOOL_BRUSH},
                 {241, tool == TOOL_FLOOD}, {245, tool == TOOL_FREEZE}, {246, tool == TOOL_HIDE}};
        break;
    case 2:
        ticks = {{223, p.smallPlanShown},
                 {699, p.panelShown[PANEL_AXIS3D]},
                 {205, p.pointerInfoShown},
                 {220, p.panelShown[PANEL_FLOAT_TOOL]},
                 {186, p.panelShown[PANEL_LEGEND]},
                 {227, p.panelShown[PANEL_PALETTE_STRIP]},
                 {212, p.panelShown[PANEL_VIEWING]}};
        break;
    case 3:
        ticks = {{211, p.panelShown[PANEL_SELECT_COLOUR]}, {228, p.panelShown[PANEL_LAYER_NAMES]},
                 {229, p.panelShown[PANEL_DEPTH_TABLE]}, {230, p.panelShown[PANEL_DEPTH_CTL]}};
        break;
    case 4:
        ticks = {{235, p.panelShown[PANEL_AREA_TABLE]}, {236, p.panelShown[PANEL_VOLUME_TABLE]}, {238, p.tableWritten}};
        enableMenuItem(w, 238, p.tableWritten);
        break;
    case 5:
        for (const PainterLanguage& l : kPainterLanguages)
            ticks.push_back({l.command, l.index == p.language.languageIndex});
        break;
    default: break;
    }
    for (const Tick& t : ticks) checkMenuItem(w, t.command, t.on);
}
