// SPDX-License-Identifier: GPL-3.0-or-later
// Index of this file: the tool state, view and layer commands, file commands (open, save,
// save as, close, abandon, parameters), section, help, language, the command table, ticks.
#include <cstdio>
#include <cstring>


#include "convert/windows/open_in_window.h"
#include "painter/command_ids.h"
#include "painter/language.h"
#include "painter/painter_settings.h"
#include "painter/startup.h"
#include "painter/windows/painter_windows.h"
#include "painter/windows/panels.h"
#include "platform/core/messages.h"
#include "painter_engine/painter_model.h"
#include "painter_engine/painter_plan.h"
#include "painter_engine/painter_strings.h"
#include "platform/core/env.h"
#include "platform/core/file_read.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/loop.h"
#include "platform/gui/menus.h"

namespace {

// Runs the painter's commands from one table that pairs each command id with a handler and, for
// some, a rule for its menu item. runPainterCommand finds the row, ends any mouse stroke and calls
// the handler, which works on the shared PainterState and asks for the redraw it needs;
// tickMenuPopup reads the same rows to tick or grey items. Open and load parameters call
// locateCurrentJob, which moves the job fields, so they put those back afterwards. Close and
// abandon both finish in closingSequence, the one place here that requests the quit.
constexpr int STR_POINTS_FILE_TITLE = 1916;  // its own title: 452 holds a line break
constexpr int STR_PARAMETERS_LOAD_TITLE = 465;
constexpr int STR_PARAMETERS_SAVE_TITLE = 466;
constexpr int STR_TRIANGLE_FILE_TITLE = 467;

// ---- Tools, layers and the view --------------------------------------------------------------

template <int Tool>
void chooseTool(PainterState& p, int)
{
    if (p.engine.tools.dragging) return;  // a stroke keeps its tool to the release
    p.engine.tools.toolMode = Tool;
    if (Tool == TOOL_FREEZE || Tool == TOOL_HIDE) p.engine.view.repaintPending = true;
    layerChanged(p);
}

// The end of every change to the frozen and hidden flags.
void layerFlagsChanged(PainterState& p, bool changed)
{
    p.engine.view.repaintPending = true;
    // Thawing a layer that was not frozen changes nothing in the plan, so the immediate refresh is
    // left out; the pending repaint is still set.
    if (changed) refreshPlan(p, true);
    layerChanged(p);
}

// The mask keeps the index within 0 to 255 for the flag arrays, for example 256 becomes 0 and -1
// becomes 255.
int currentLayer(const PainterState& p) { return p.engine.palette.currentLayer & 255; }

void thawCommand(PainterState& p, int)
{
    LayerPalette& pal = p.engine.palette;
    int L = currentLayer(p);
    bool changed = pal.frozen[L];
    pal.frozen[L] = false;
    layerFlagsChanged(p, changed);
}

void freezeAllCommand(PainterState& p, int)
{
    LayerPalette& pal = p.engine.palette;
    std::fill(std::begin(pal.frozen), std::end(pal.frozen), true);
    layerFlagsChanged(p, true);
}

void thawAllCommand(PainterState& p, int)
{
    LayerPalette& pal = p.engine.palette;
    std::fill(std::begin(pal.frozen), std::end(pal.frozen), false);
    layerFlagsChanged(p, true);
}

void hideAllCommand(PainterState& p, int)
{
    LayerPalette& pal = p.engine.palette;
    std::fill(std::begin(pal.hidden), std::end(pal.hidden), true);
    std::fill(std::begin(pal.frozen), std::end(pal.frozen), true);
    layerFlagsChanged(p, true);
}

void unhideCommand(PainterState& p, int)
{
    LayerPalette& pal = p.engine.palette;
    int L = currentLayer(p);
    bool changed = pal.frozen[L] || pal.hidden[L];
    pal.frozen[L] = pal.hidden[L] = false;
    layerFlagsChanged(p, changed);
}

void unhideAllCommand(PainterState& p, int)
{
    LayerPalette& pal = p.engine.palette;
    // Only hidden layers are thawed: with layer 5 just frozen and layer 7 hidden, 5 stays frozen
    // and 7 loses both flags. After hideAllCommand every layer is hidden, so layers that were
    // frozen before it come back thawed too.
    for (int k = 0; k < 256; ++k)
        if (pal.hidden[k]) pal.frozen[k] = pal.hidden[k] = false;
    layerFlagsChanged(p, true);
}

void undoCommand(PainterState& p, int)
{
    if (p.engine.tools.dragging) return;
    undo(p.engine);
    p.engine.view.repaintPending = true;
    requestRedraw(p.engine.view);
    refreshPlan(p, true);
}

// The view operations save the view themselves: one history entry per command.
template <void (*Operation)(PainterView&, PainterModel&)>
void viewCommand(PainterState& p, int)
{
    if (p.modelLoaded) Operation(p.engine.view, p.engine.model);
}

void fullView(PainterView& v, PainterModel& m) { zoomExtents(v, m); }

void redrawCommand(PainterState& p, int)
{
    if (!p.modelLoaded) return;
    fitScale(p.engine.view, p.engine.model);
    refreshPlan(p, true);
}

template <bool DisplayOptions::*Option>
void toggleOption(PainterState& p, int)
{
    DisplayOptions& o = p.engine.view.options;
    o.*Option = !(o.*Option);
    refreshPlan(p, true);
}

// Any step out of 0 to 255 lands on layer 0: next from 255 wraps to 0, and previous from 0 stays
// at 0, it does not go to 255.
template <int Step>
void stepLayer(PainterState& p, int)
{
    PainterEngine& e = p.engine;
    int L = e.palette.currentLayer + Step;
    selectLayer(p, L < 0 || L > 255 ? 0 : L, SELECT_HISTORY, false);
    refreshLayerPanels(p);
    if (!e.view.busy) refreshPlan(p, true);
}

template <PanelId Panel>
void togglePanel(PainterState& p, int) { togglePanelCommand(p, Panel); }

template <PanelId Panel>
void toggleDepthPanel(PainterState& p, int) { showDepthPair(p, Panel); }

// The test has to come before togglePanelCommand, which flips the panel: slices are generated and
// the totals marked stale only on opening, never on closing.
void volumeTableCommand(PainterState& p, int)
{
    // opened: the slices come from the levels of the current layer's table
    if (!p.panelShown[PANEL_VOLUME_TABLE]) {
        if (p.regions.generate) generateSlices(p.regions, p.engine.palette.currentLayer & 255);
        p.engine.model.areasChanged = p.engine.model.volumesChanged = true;
    }
    togglePanelCommand(p, PANEL_VOLUME_TABLE);
}

void resetDepthTable(PainterState& p, int) { resetDepthTableCommand(p); }
void storeDepthTable(PainterState& p, int) { storeDepthTableCommand(p); }
void refillDepthTable(PainterState& p, int) { refillDepthTableCommand(p); }
void refillDepthControl(PainterState& p, int) { refillDepthControlCommand(p); }
// Stands in the table for PC_SECTION_DONE, because the static_asserts below want a row for each id
// even when there is nothing to do.
void ignoreCommand(PainterState&, int) {}

void smallPlanCommand(PainterState& p, int) { toggleSmallPlan(p); refreshPlan(p, true); }
void pointerInfoCommand(PainterState& p, int) { togglePointerInfo(p); }
void writeTableCommand(PainterState& p, int) { writeVolumeTableText(p); }
void openTableCommand(PainterState& p, int) { openWrittenTable(p); }

void resetPositionsCommand(PainterState& p, int)
{
    writeWindowPosition("AxisPos", WindowRect{0, 0, 0, 0});
    static const char* const names[] = {"DepthCtlPos", "DepthTablePos", "AreaTablePos", "VolumeTablePos",
                                        "LayerNamesPos", "SmallPlanPos"};
    // one value for left and top, 10 to 60, right and bottom 0: places the reader refuses
    int corner = 10;
    for (const char* n : names) {
        writeWindowPosition(n, WindowRect{corner, corner, 0, 0});
        corner += 10;
    }
    resetPanelPositions(p);
    hideSmallPlan(p);
    // togglePointerInfo is a switch, so it is called only when the display is on; otherwise the
    // reset would turn it on.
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
    // The saved state becomes what revertLayers goes back to, so a later abandon undoes only the
    // edits made after this save.
    takeBaseline(m);
    refreshPlan(p, true);
}

// The second and third characters of the extension become `a` and `b` (names of more than 3).
std::string withExtensionLetters(std::string name, char a, char b)
{
    // Keeps the last character, which carries the run: "plan.ut3" with 'u' and 'p' becomes
    // "plan.up3". A dot in a folder name is not taken for the extension, and an extension of fewer
    // than two characters, as in "plan.x", leaves the name as it is.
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
    // The request is reused for the second dialog with its filters and flags; only the title and
    // the proposed name change. Cancelling either dialog leaves before a file is written.
    r.title = moduleString(STR_POINTS_FILE_TITLE);
    r.initialName = m.backupPointsFile;
    if (!chooseFile(r, points)) return;
    points = withExtensionLetters(points, 'u', 'p');
    // Compared after the extension letters are set: choosing "plan.ut1" twice gives "plan.ut1" and
    // "plan.up1", which differ, while "plan" twice has no extension to change and would give both
    // copies one name.
    if (points == triangles) {
        showError("The points copy cannot have the name of the triangle copy <%s>", triangles.c_str());
        return;
    }
    flushTriangles(m);
    if (!saveModelFiles(m, triangles.c_str(), points.c_str())) return;
    // The copies become the save-as names only; modified and the baseline are not touched, so an
    // edited model still gets its backup pair written on close.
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
    // For job "plan" and run '2' only a name such as "plan.ut2" in the job's folder matches; the
    // extension's other letters are not compared. A path without a folder part is taken to lie in
    // the working directory.
    std::string name = lastComponent(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.substr(0, dot) != p.jobName || name.back() != p.runName) return false;
    std::string dir = directoryPart(path);
    return sameFile(dir.empty() ? "." : dir, p.jobPath);
}

void openCommand(PainterState& p, int)
{
    PainterEngine& e = p.engine;
    PainterModel& m = e.model;
    // the job fields describe the open model; looking up the current job must not move them
    std::string keepPath = p.jobPath, keepName = p.jobName, keepDir = workingDirectory();
    char keepRun = p.runName;
    painter::locateCurrentJob(p);
    // locateCurrentJob has moved the working directory to the current job, so this reads that
    // job's folder for the dialog; keepDir still holds the folder to return to.
    std::string jobDir = workingDirectory();
    p.jobPath = keepPath, p.jobName = keepName, p.runName = keepRun;
    if (p.modelLoaded && m.modified) {
        // OK writes the backup pair and makes it the new baseline, Cancel goes back to the old
        // baseline. Both leave a model with no pending edits, so the open can go on, and a cancel
        // in the file dialog below does not bring reverted edits back.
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
                // This must run before openModel, which with readJobFiles set replaces the layers
                // and parameters that are being written here.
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
    // From here on the steps also run after a cancel or a refused name, since the layers may have
    // been reverted above and the panels must show them.
    m.areasChanged = m.volumesChanged = true;
    p.ready = true;
    resetToolState(p);
    layerChanged(p);
    refreshLayerPanels(p);
    if (p.modelLoaded) fitScale(e.view, m);
    // the overview fits the view's ranges, which are the old model's until the geometry is refreshed
    if (opened) refreshGeometryUnlessBusy(p);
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
    // The real flag goes back before the question, so a user who stays keeps the edits marked as
    // unsaved. Only once closing is certain is it cleared for finalCleanup and the quit.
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
    // Only a failed backup asks here. If the user then agrees to close, modified stays true, so a
    // refusal in closingSequence returns to a model still marked as unsaved; in the other cases
    // there is nothing left to save and the flag is cleared.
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
    // The revert comes first, so that closingSequence finds the baseline layers and not the
    // abandoned edits. Changed layer and parameter files are still written there.
    if (p.modelLoaded) revertLayers(p.engine.model);
    p.engine.model.modified = false;
    closingSequence(p);
}

std::string parameterDialogName(const PainterState& p)
{
    // Job "plan" with run '2' gives "plan.ot2"; a run of 0 would put a null character in the name,
    // so '1' is used.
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
    // The lookup overwrites the three job fields and moves the working directory, and both are put
    // back straight after; what stays is a fresh currentJobPath when the store names a job.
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
    // Parameters may alter what the slices, areas and volumes are computed from, so all are marked
    // for a new computation; this happens after a cancel as well.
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
    // The section runs along the diagonal of the model's extent, from the minimum corner to the
    // maximum one; the loop below is held to both the returned count and the size of sections.
    int n = sectionAlong(m, m.xMin, m.yMin, m.xMax, m.yMax);
    // Maps a model point to plan pixels: rotated first when the view is, else x and y go straight
    // to screenX and screenY. The depth from rotatePoint is not needed for a flat drawing.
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
        // The triangle index is checked before triangles is read, and the vertex numbers before
        // points is, so a record without a valid triangle still gets its marker and line.
        if (t >= 0 && t < m.nTriangles && verticesInRange(m, m.triangles[t])) {
            IPoint corners[3];
            for (int k = 0; k < 3; ++k) {
                const PointRecord& q = m.points[m.triangles[t].vertex[k]];
                corners[k] = screenOf(q.x, q.y, q.z);
            }
            fillPolygon(e.plan, corners, 3, solidBrush(rgb(0, 255, 0)), nullPen);
        }
        // The box is 11 units wide about the point: at.x 100 gives 95 to 106. Later triangles are
        // painted over earlier markers and lines, because each record draws its fill first.
        drawEllipse(e.plan, at.x - 5, at.y - 5, at.x + 6, at.y + 6, solidBrush(rgb(0, 0, 255)), nullPen);
        if (i > 0) drawLine(e.plan, previous.x, previous.y, at.x, at.y, solidPen(rgb(255, 0, 0), 4));
        previous = at;
    }
    if (p.mainWindow) paintSurface(p.mainWindow, e.plan);
}

// ---- Help and language -----------------------------------------------------------------------

template <int StringId>
void helpCommand(PainterState&, int)
{
    // The text goes in as an argument and not as the format, so a percent sign in a translated
    // string is shown as it is.
    showInfo("%s", moduleText(StringId).c_str());
}

void languageCommand(PainterState& p, int id)
{
    int index = painterLanguageOfCommand(id);
    if (index < 0 || p.engine.view.busy) return;
    switchLanguage(p.language, index);
}

// ---- Menu rules: the tick or the greying of an item from the state -----------------------

template <int Tool>
bool toolIs(const PainterState& p, int) { return p.engine.tools.toolMode == Tool; }

template <PanelId Panel>
bool panelShown(const PainterState& p, int) { return p.panelShown[Panel]; }

bool smallPlanShown(const PainterState& p, int) { return p.smallPlanShown; }
bool pointerInfoShown(const PainterState& p, int) { return p.pointerInfoShown; }
bool tableWritten(const PainterState& p, int) { return p.tableWritten; }
// The id says which item is asked about, so this one rule serves all the language rows: an item is
// ticked when its index equals the one in force.
bool languageInForce(const PainterState& p, int id) { return painterLanguageOfCommand(id) == p.language.languageIndex; }

constexpr PainterCommandRule TICK_LANGUAGE = {languageInForce};

// A row without a rule is neither ticked nor greyed. PC_OPEN_WRITTEN_TABLE gives tableWritten for
// both members, so that item is ticked and enabled together. A new id needs its row here, or the
// build stops at the static_asserts below.
constexpr PainterCommand COMMANDS[] = {
    // File
    {PC_OPEN, openCommand},
    {PC_SAVE, saveCommand},
    {PC_SAVE_AS, saveAsCommand},
    {PC_LOAD_PARAMETERS, loadParametersCommand},
    {PC_SAVE_PARAMETERS_AS, saveParametersCommand},
    {PC_ABANDON_CHANGES, abandonCommand},
    {PC_CLOSE, closeCommand},
    // Edit
    {PC_PICK, chooseTool<TOOL_PICK>, {toolIs<TOOL_PICK>}},
    {PC_PAINT, chooseTool<TOOL_PAINT>, {toolIs<TOOL_PAINT>}},
    {PC_BRUSH, chooseTool<TOOL_BRUSH>, {toolIs<TOOL_BRUSH>}},
    {PC_FLOOD, chooseTool<TOOL_FLOOD>, {toolIs<TOOL_FLOOD>}},
    {PC_FREEZE, chooseTool<TOOL_FREEZE>, {toolIs<TOOL_FREEZE>}},
    {PC_THAW, thawCommand},
    {PC_FREEZE_ALL, freezeAllCommand},
    {PC_THAW_ALL, thawAllCommand},
    {PC_HIDE, chooseTool<TOOL_HIDE>, {toolIs<TOOL_HIDE>}},
    {PC_UNHIDE, unhideCommand},
    {PC_HIDE_ALL, hideAllCommand},
    {PC_UNHIDE_ALL, unhideAllCommand},
    {PC_UNDO, undoCommand},
    // View
    {PC_SMALL_PLAN, smallPlanCommand, {smallPlanShown}},
    {PC_AXIS3D, togglePanel<PANEL_AXIS3D>, {panelShown<PANEL_AXIS3D>}},
    {PC_POINTER_INFO, pointerInfoCommand, {pointerInfoShown}},
    {PC_TOOLS, togglePanel<PANEL_FLOAT_TOOL>, {panelShown<PANEL_FLOAT_TOOL>}},
    {PC_COLOUR_SCHEME, togglePanel<PANEL_LEGEND>, {panelShown<PANEL_LEGEND>}},
    {PC_PALETTE_STRIP, togglePanel<PANEL_PALETTE_STRIP>, {panelShown<PANEL_PALETTE_STRIP>}},
    {PC_VIEWING_OPTIONS, togglePanel<PANEL_VIEWING>, {panelShown<PANEL_VIEWING>}},
    {PC_FULL_VIEW, viewCommand<fullView>},
    {PC_ZOOM_IN, viewCommand<zoomIn>},
    {PC_ZOOM_OUT, viewCommand<zoomOut>},
    {PC_PREVIOUS_VIEW, viewCommand<popView>},
    {PC_REDRAW, redrawCommand},
    {PC_ALL_POINTS, toggleOption<&DisplayOptions::allPoints>},
    {PC_SHADING, toggleOption<&DisplayOptions::shading>},
    {PC_RESET_PANEL_POSITIONS, resetPositionsCommand},
    // Layers
    {PC_LAYER_COLOURS, togglePanel<PANEL_SELECT_COLOUR>, {panelShown<PANEL_SELECT_COLOUR>}},
    {PC_LAYER_NAMES, togglePanel<PANEL_LAYER_NAMES>, {panelShown<PANEL_LAYER_NAMES>}},
    {PC_DEPTH_TABLE, toggleDepthPanel<PANEL_DEPTH_TABLE>, {panelShown<PANEL_DEPTH_TABLE>}},
    {PC_DEPTH_CONTROL, toggleDepthPanel<PANEL_DEPTH_CTL>, {panelShown<PANEL_DEPTH_CTL>}},
    {PC_NEXT_LAYER, stepLayer<1>},
    {PC_PREVIOUS_LAYER, stepLayer<-1>},
    {PC_SECTION, sectionCommand},
    {PC_DEPTH_TABLE_RESET, resetDepthTable},
    {PC_DEPTH_TABLE_STORE, storeDepthTable},
    {PC_DEPTH_TABLE_REFILL, refillDepthTable},
    {PC_DEPTH_CONTROL_REFILL, refillDepthControl},
    {PC_SECTION_DONE, ignoreCommand},
    // Tables
    {PC_AREA_TABLE, togglePanel<PANEL_AREA_TABLE>, {panelShown<PANEL_AREA_TABLE>}},
    {PC_VOLUME_TABLE, volumeTableCommand, {panelShown<PANEL_VOLUME_TABLE>}},
    {PC_WRITE_VOLUME_TABLE, writeTableCommand},
    {PC_OPEN_WRITTEN_TABLE, openTableCommand, {tableWritten, tableWritten}},
    // Language: the command's language index comes from the language table
    {PC_LANGUAGE_BAHASA, languageCommand, TICK_LANGUAGE},
    {PC_LANGUAGE_CHINESE_TRADITIONAL, languageCommand, TICK_LANGUAGE},
    {PC_LANGUAGE_CHINESE_SIMPLIFIED, languageCommand, TICK_LANGUAGE},
    {PC_LANGUAGE_ENGLISH, languageCommand, TICK_LANGUAGE},
    {PC_LANGUAGE_FRENCH, languageCommand, TICK_LANGUAGE},
    {PC_LANGUAGE_GERMAN, languageCommand, TICK_LANGUAGE},
    {PC_LANGUAGE_ITALIAN, languageCommand, TICK_LANGUAGE},
    {PC_LANGUAGE_JAPANESE, languageCommand, TICK_LANGUAGE},
    {PC_LANGUAGE_KOREAN, languageCommand, TICK_LANGUAGE},
    {PC_LANGUAGE_PORTUGUESE, languageCommand, TICK_LANGUAGE},
    {PC_LANGUAGE_SPANISH, languageCommand, TICK_LANGUAGE},
    {PC_LANGUAGE_THAI, languageCommand, TICK_LANGUAGE},
    // About: each shows its string
    {PC_FILING_HELP, helpCommand<454>},
    {PC_LAYERING_HELP, helpCommand<455>},
    {PC_PICK_HELP, helpCommand<456>},
    {PC_PAINT_HELP, helpCommand<458>},
    {PC_BRUSH_HELP, helpCommand<459>},
    {PC_FLOOD_HELP, helpCommand<460>},
    {PC_KEYS_HELP, helpCommand<461>},
    {PC_WHERE_LAYERS_ARE_STORED, helpCommand<498>},
    {PC_ABOUT, helpCommand<427>},
};

// Compares each pair once, so three rows give the pairs 0-1, 0-2 and 1-2; it is constexpr so that
// the check runs in the build and not at start.
constexpr bool idsOnce(const PainterCommand* rows, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (rows[i].id == rows[j].id) return false;
    return true;
}
// The count alone would let a doubled id hide a forgotten one; together with idsOnce a full count
// means that no id is left out.
static_assert(std::size(COMMANDS) == kPainterCommandCount, "a row for each id of painter/command_ids.h");
static_assert(idsOnce(COMMANDS, int(std::size(COMMANDS))), "one row per id");

}  // namespace

const PainterCommand* painterCommands(int& count)
{
    count = int(std::size(COMMANDS));
    return COMMANDS;
}

// True means that the id was known and its handler ran, not that the command succeeded; a
// cancelled dialog gives true as well. False comes for an unknown id, and for every id once
// cleanupDone is set, so no handler touches the state after the clean-up.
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
    // A default PainterTools supplies the start values, so they are written down in one place; of
    // the tools only the slots and the tool mode are copied, and fields such as dragging are not
    // assigned here.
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
    const Menu* menu = findMenu(p.language.module.resources, "TRAMBSMENU");
    if (!menu || position < 0 || position >= int(menu->items.size())) return;
    const MenuItem& popup = menu->items[size_t(position)];
    for (const PainterCommand& c : COMMANDS) {
        // Rows without a rule are passed over before the search, and an id that is not in this
        // popup is left as it was.
        if (!c.rule.checked && !c.rule.enabled) continue;
        if (!findMenuItem(popup.items, c.id)) continue;
        if (c.rule.enabled) enableMenuItem(w, c.id, c.rule.enabled(p, c.id));
        if (c.rule.checked) checkMenuItem(w, c.id, c.rule.checked(p, c.id));
    }
}
