// SPDX-License-Identifier: GPL-3.0-or-later
// The depth control and range table panels, always a pair: the control chooses the apply
// mode, names the reference model, shows the model's limits and increments and runs the
// classes; the table edits the working set of the mode's ranges ten rows at a time.
#include <cstdio>

#include "lang/tramb_controls.h"
#include "painter/painter_settings.h"
#include "painter/startup.h"
#include "painter/windows/panels.h"
#include "painter_engine/data_files.h"
#include "painter_engine/table_edits.h"
#include "platform/core/env.h"
#include "platform/core/file_map.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/dialogs.h"

namespace {

// ---- Depth control ids
// The radios in the order the mode is read from them, with their modes.
constexpr std::pair<int, int> MODE_RADIOS[] = {{DEPTHCTL_MODE_DEPTH, APPLY_DEPTH}, {DEPTHCTL_MODE_LEVEL, APPLY_LEVEL},
                                               {DEPTHCTL_MODE_SLOPE, APPLY_SLOPE}, {DEPTHCTL_MODE_ASPECT, APPLY_ASPECT},
                                               {DEPTHCTL_MODE_REFERENCE, APPLY_REFERENCE}};
constexpr int REFERENCE_TITLE = 468;
constexpr double ASPECT_DEFAULT = 5, ASPECT_SMALLEST = 0.01;

// ---- Range table ids
constexpr int FROM_IDS[RANGE_VISIBLE_ROWS] = {1200, 1201, 1202, 1203, 1204, 1206, 1205, 1207, 1208, 1209};
constexpr int TITLE_STRING = 410;
constexpr int SWATCH = 20;

Panel* ctl(PainterState& p) { return p.panels[PANEL_DEPTH_CTL]; }
Panel* table(PainterState& p) { return p.panels[PANEL_DEPTH_TABLE]; }
// The flag alone is not enough, because showDepthPair sets it even when the panel does not exist.
bool shown(PainterState& p, PanelId id) { return p.panels[id] && p.panelShown[id]; }

void rememberPlace(PainterState& p, PanelId id, const char* value)
{
    if (!p.panels[id]) return;
    p.panelRemembered[id] = panelRect(p.panels[id]);
    writeWindowPosition(value, p.panelRemembered[id]);
}

void store(PainterState& p)
{
    storeWorkingRanges(p.ranges);
    // the ranges are kept in the parameter file
    p.settings.layerNamesChanged = p.settings.parametersChanged = true;
}

// Drops what was typed in the page since it was last read; a caller that wants it kept calls
// readRangePage and store first.
void hideTable(PainterState& p)
{
    setPanelShown(p, PANEL_DEPTH_TABLE, false);
    showPanel(table(p), false);
}

void hideCtl(PainterState& p)
{
    setPanelShown(p, PANEL_DEPTH_CTL, false);
    showPanel(ctl(p), false);
}

void setRadios(PainterState& p)
{
    for (const auto& r : MODE_RADIOS) checkControl(ctl(p), r.first, r.second == p.ranges.applyMode);
}

// An empty file counts as unusable, so the size is tested as well as the mapping. The mapping is
// released before returning on the path that made it.
bool openable(const std::string& name)
{
    FileMap m;
    if (!mapFileRead(name.c_str(), m)) return false;
    bool some = m.size > 0;
    unmapFile(m);
    return some;
}

// ---- Depth control commands

void modeRadio(PainterState& p, int mode)
{
    p.settings.parametersChanged = true;
    readRangePage(p);
    store(p);
    if (mode == p.ranges.applyMode) return;
    // Uses up the undo steps of the old mode so that none can be applied to the new mode's rows.
    // The store above has already kept the edits, and the load below fills the working set afresh.
    while (undoRangeEdit(p.ranges)) {
    }
    p.ranges.applyMode = mode;
    loadWorkingRanges(p.ranges);
    setRadios(p);
    p.depthModeButtonsStale = true;
    refreshRangePage(p);
}

void browseReferenceJob(PainterState& p)
{
    // Path, name and run are put back after locateCurrentJob, so browsing for a reference leaves
    // these three fields of the current job as they were.
    std::string keepPath = p.jobPath, keepName = p.jobName;
    char keepRun = p.runName;
    painter::locateCurrentJob(p);
    p.jobPath = keepPath, p.jobName = keepName, p.runName = keepRun;
    // Both panels are read before the dialog opens because the refreshes at the end rewrite their
    // boxes, which would lose anything typed but not yet read.
    readRangePage(p);
    readDepthCtl(p);
    FileDialogRequest r;
    r.owner = p.mainWindow;
    r.title = moduleString(REFERENCE_TITLE);
    r.filters = {{"Triangles Save As layer files (*.ut?)", "*.ut?"},
                 {"Points Save As layer files (*.up?)", "*.up?"},
                 {"Allfiles", "*.*"}};
    std::string reference, points;
    referenceModelNames(p, reference, points);
    r.initialName = p.referenceTriangleName.empty() ? reference : p.referenceTriangleName;
    r.flags = PathMustExist | HideReadOnly;
    std::string chosen;
    // The last four characters are the extension and its final one is the run: site.ut2 gives job
    // site and run 2. A cancelled dialog or a name under seven characters leaves the reference
    // alone, but the store and refreshes below still run.
    if (chooseFile(r, chosen) && chosen.size() >= 7) {
        p.referenceTriangleName = chosen;
        p.settings.referenceJob.job = chosen.substr(0, chosen.size() - 4).substr(0, JOB_NAME_MAX);
        p.settings.referenceJob.run = chosen.back();
        p.settings.parametersChanged = true;
    }
    store(p);
    refreshDepthCtl(p);
    refreshRangePage(p);
    refreshLayerPage(p);
    p.depthModeButtonsStale = true;
}

void ctlCommand(PainterState& p, int id)
{
    for (const auto& r : MODE_RADIOS)
        if (r.first == id) return modeRadio(p, r.second);
    switch (id) {
    case DEPTHCTL_BROWSE:
        browseReferenceJob(p);
        p.depthModeButtonsStale = true;
        p.engine.view.repaintPending = true;
        refreshGeometryUnlessBusy(p);
        break;
    case DEPTHCTL_CTL_OK:
        p.settings.parametersChanged = true;
        p.depthModeButtonsStale = true;
        // OK keeps what the control's boxes say but runs no classes; that is left to Apply.
        readDepthCtl(p);
        rememberPlace(p, PANEL_DEPTH_CTL, "DepthCtlPos");
        hideCtl(p);
        if (shown(p, PANEL_DEPTH_TABLE)) hideTable(p);  // without storing its page
        p.copyPending = true;
        refreshGeometryUnlessBusy(p);
        break;
    case DEPTHCTL_CTL_APPLY:
        p.settings.parametersChanged = true;
        p.depthModeButtonsStale = true;
        readDepthCtl(p);
        // the table's page is stored into the active mode's set first
        readRangePage(p);
        store(p);
        refreshRangePage(p);
        // The result is not needed here: a reference model that cannot be used is reported by the
        // function itself, and the redraw and the saved position follow either way.
        applyDepthClasses(p);
        layerChanged(p);
        p.engine.view.repaintPending = true;
        refreshGeometryUnlessBusy(p);
        rememberPlace(p, PANEL_DEPTH_CTL, "DepthCtlPos");
        break;
    case DEPTHCTL_CTL_CANCEL:
        // The control's boxes are not read, so limits and reference names typed since the last
        // read are dropped.
        hideCtl(p);
        if (shown(p, PANEL_DEPTH_TABLE)) hideTable(p);
        p.copyPending = true;
        refreshGeometryUnlessBusy(p);
        break;
    default: break;
    }
}

// ---- Range table

// The swatch column and the rows' geometry, in client pixels.
struct TableGeometry {
    // The left and right defaults stand when the panel has no swatch column; top and pitch are
    // replaced whenever tableGeometry succeeds.
    int left = 6, right = 26, top = 0, pitch = 26;
};

bool tableGeometry(Panel* panel, TableGeometry& g)
{
    WindowRect column, first, second;
    // Two rows are needed, because the pitch is the distance between their tops.
    if (!controlRect(panel, FROM_IDS[0], first) || !controlRect(panel, FROM_IDS[1], second)) return false;
    if (controlRect(panel, DEPTHTABLE_SWATCH_COLUMN, column)) g.left = column.left, g.right = column.left + SWATCH;
    g.pitch = std::max(1, second.top - first.top);
    g.top = first.top + (first.height() - SWATCH) / 2;
    return true;
}

void closingSteps(PainterState& p)
{
    refreshRangePage(p);
    if (table(p)) invalidatePanel(table(p));
    p.engine.view.repaintPending = true;
    refreshGeometryUnlessBusy(p);
}

void traceRowCommand(const char* what, PainterState& p, int id)
{
    const RangeTable& t = p.ranges;
    traceLogf(what, id, t.firstRow, t.focusRow, t.count[RANGE_EDIT]);
}

void rowCommand(PainterState& p, int id)
{
    RangeTable& t = p.ranges;
    traceRowCommand("start command %d curdepth %d focus %d num %d \n", p, id);
    if (t.applyMode != APPLY_REFERENCE) {
        // The boxes are read before rows are inserted, deleted or scrolled, while box r still
        // belongs to row firstRow + r. Reading afterwards would write the values into the wrong
        // rows.
        readRangePage(p);
        switch (id) {
        case DEPTHTABLE_FOCUS_UP: t.focusRow += 10; break;
        // The focus may go out of range here: ten back from row 3 is -7. Whatever is still outside
        // 0 to the row count when refreshRangePage fills the page is clamped there.
        case DEPTHTABLE_FOCUS_DOWN: t.focusRow -= 10; break;
        case DEPTHTABLE_FOCUS_PLUS: t.focusRow += 1; break;
        case DEPTHTABLE_FOCUS_MINUS: t.focusRow -= 1; break;
        case DEPTHTABLE_DELETE: deleteRangeRow(t); break;
        case DEPTHTABLE_ADD: insertRangeRow(t); break;
        default: break;
        }
        stepRangeFocus(t, 0);
    }
    closingSteps(p);
    traceRowCommand("complete command %d curdepth %d focus %d num %d \n", p, id);
}

// Replaces the working rows from the control's limits and increments. Those boxes are read first
// so that the generation uses what was typed, and the present page is stored before the rows are
// replaced.
void generate(PainterState& p)
{
    readDepthCtl(p);
    refreshDepthCtl(p);
    // refreshDepthCtl also computes missing limits, but it returns early while the control is
    // hidden; this covers the table being used by itself.
    if (!p.ranges.limitsComputed && p.modelLoaded) computeRangeLimits(p.ranges, p.engine.model);
    readRangePage(p);
    store(p);
    refreshRangePage(p);
    std::string message;
    generateRanges(p.ranges, &message);
    if (!message.empty()) showWarning("%s", message.c_str());
    closingSteps(p);
}

void tableCommand(PainterState& p, int id)
{
    RangeTable& t = p.ranges;
    switch (id) {
    case DEPTHTABLE_FOCUS_UP: case DEPTHTABLE_FOCUS_DOWN: case DEPTHTABLE_FOCUS_PLUS: case DEPTHTABLE_FOCUS_MINUS: case DEPTHTABLE_DELETE: case DEPTHTABLE_ADD:
        rowCommand(p, id);
        break;
    case DEPTHTABLE_SORT:
        if (t.count[RANGE_EDIT] > 1 && t.applyMode != APPLY_REFERENCE) {
            readRangePage(p);
            sortRanges(t);
        }
        closingSteps(p);
        break;
    case DEPTHTABLE_GENERATE: generate(p); break;
    case DEPTHTABLE_CHECK:
        // Each gap gets a message of its own, and a table without gaps shows none.
        for (const std::string& gap : checkRanges(t)) showInfo("%s", gap.c_str());
        break;
    case DEPTHTABLE_UNDO:
        // The page is not read first, so the refresh overwrites boxes typed since the last read
        // with the restored rows.
        if (undoRangeEdit(t)) {
            refreshRangePage(p);
            invalidatePanel(table(p));
        }
        break;
    case DEPTHTABLE_EMPTY:
        // Just the working count goes to zero. The kept set of the mode changes when a later
        // command calls store, so loading the ranges again before that brings the rows back.
        t.count[RANGE_EDIT] = 0;
        closingSteps(p);
        break;
    case DEPTHTABLE_TABLE_OK:
    case DEPTHTABLE_REFRESH:
        p.settings.parametersChanged = true;
        readRangePage(p);
        store(p);
        refreshRangePage(p);
        rememberPlace(p, PANEL_DEPTH_TABLE, "DepthTablePos");
        if (id == DEPTHTABLE_TABLE_OK) hideTable(p);
        else invalidatePanel(table(p));
        p.copyPending = true;
        refreshGeometryUnlessBusy(p);
        break;
    case DEPTHTABLE_TABLE_CANCEL:
        hideTable(p);
        if (shown(p, PANEL_DEPTH_CTL)) {
            // Cancelling the table closes the control too, but the control is read first, so its
            // limits and reference names are kept, unlike with the control's own Cancel.
            readDepthCtl(p);
            refreshDepthCtl(p);
            hideCtl(p);
        }
        p.copyPending = true;
        refreshGeometryUnlessBusy(p);
        break;
    default: break;
    }
}

void tablePaint(PainterState& p, Surface& s)
{
    Panel* panel = table(p);
    TableGeometry g;
    const RangeTable& t = p.ranges;
    if (!panel || t.applyMode == APPLY_REFERENCE || !tableGeometry(panel, g)) return;
    int n = t.count[RANGE_EDIT];
    for (int r = 0; r < RANGE_VISIBLE_ROWS; ++r) {
        int i = t.firstRow + r;
        // The row just past the last one is still visited, since the focus may stand there; it
        // gets a frame but no swatch. With 3 rows, i = 3 can be framed and i = 4 ends the loop.
        if (i > n) break;
        int top = g.top + g.pitch * r;
        if (i < n)
            drawRectangle(s, g.left, top, g.left + SWATCH, top + SWATCH,
                          solidLayerBrush(p.engine.palette, std::clamp(t.rows[size_t(i)].colour[RANGE_EDIT], 0, 255)),
                          solidPen(rgb(0, 0, 0)));
        if (i == t.focusRow) {
            WindowRect name;
            int right = controlRect(panel, DEPTHTABLE_TO, name) ? name.right + 4 : g.left + 136;
            drawRectangle(s, 2, top - 2, right, top + SWATCH + 2, Brush{}, solidPen(rgb(0, 0, 0)));
            // The second outline is one pixel narrower at each side and one taller at top and
            // bottom than the first, so together they make a frame two pixels thick with stepped
            // corners.
            drawRectangle(s, 3, top - 3, right - 1, top + SWATCH + 3, Brush{}, solidPen(rgb(0, 0, 0)));
        }
    }
    releaseLayerBrushes(p.engine.palette);
}

void tableMouse(PainterState& p, int x, int y)
{
    Panel* panel = table(p);
    TableGeometry g;
    if (!panel || !tableGeometry(panel, g)) return;
    traceLogf(" mouse %d %d \n", x, y);
    if (y < g.top) return;
    int r = (y - g.top) / g.pitch;
    // Clicks between x = 40 and the swatch column are ignored. Those further left, or from the
    // column rightwards, select the row.
    if (r > RANGE_VISIBLE_ROWS - 1 || (x >= 40 && x < g.left)) return;
    RangeTable& t = p.ranges;
    int focus = t.firstRow + r;
    traceLogf("mouse focus %d  idepth %d y2 %d curDepth %d \n", focus, focus, r, t.firstRow);
    // A focus equal to the count is accepted, which is the empty row after the last. With firstRow
    // 20 and a click on the fourth visible row, the focus is 23, so at least 23 rows must exist.
    if (focus > t.count[RANGE_EDIT] || t.applyMode == APPLY_REFERENCE) return;
    t.focusRow = focus;
    if (x >= g.left && x <= g.right && focus < t.count[RANGE_EDIT]) {
        // The edit is recorded before the colour changes, so that undo can bring back the old one.
        // A click outside the swatch column moves the focus and leaves the colour alone.
        pushRangeEdit(t, focus, 0);
        t.rows[size_t(focus)].colour[RANGE_EDIT] = p.engine.palette.currentLayer & 255;
    }
    // Reads the flags and bounds but not the colours, so the colour just set survives. firstRow
    // has not changed since the page was filled, so the boxes still match their rows.
    readRangePage(p);
    refreshRangePage(p);
    invalidatePanel(panel);
}

// Q beside P: left, right, above, below, where there is room; else where it was.
void placeCompanion(PainterState& p, Panel* P, Panel* Q, PanelId q)
{
    WindowRect R = panelRect(P), own = panelRect(Q);
    int W = own.width(), H = own.height();
    // A panel this small has no usable size yet, so it stays where it is.
    if (W < 10 || H < 10) return;
    WindowRect M = p.mainWindow ? windowRect(p.mainWindow) : WindowRect{0, 0, 4000, 4000};
    int left = own.left, top = own.top;
    // The first side with room wins. The test is strict: with P's left edge at 300, a Q 280 wide
    // goes to 20, while one 300 wide does not fit and the right side is tried next.
    if (W < R.left && R.top > 0) left = R.left - W, top = R.top;
    else if (R.right + W < M.right && R.top > 0) left = R.right, top = R.top;
    else if (H < R.top && R.left > 0) left = R.left, top = R.top - H;
    else if (R.bottom + H < M.bottom && R.left > 0) left = R.left, top = R.bottom;
    setPanelRect(Q, {left, top, left + W, top + H});
    p.panelRemembered[q] = panelRect(Q);
}

// Fills the panel before showing it, so old contents do not appear. The panel must already be
// flagged as shown, since both refreshes return early otherwise. For the table the working set is
// reloaded, which drops edits that were not stored.
void bringUp(PainterState& p, PanelId id)
{
    if (id == PANEL_DEPTH_CTL) {
        refreshDepthCtl(p);
    } else {
        loadWorkingRanges(p.ranges);
        refreshRangePage(p);
    }
    Panel* panel = p.panels[id];
    invalidatePanel(panel);
    showPanel(panel, true);
    raisePanel(panel);
    updatePanelNow(panel);
}

}  // namespace

// ---- Interface ------------------------------------------------------------------------------

void referenceModelNames(const PainterState& p, std::string& triangles, std::string& points)
{
    // A run of zero means none was given and counts as 1: job site then yields names ending in
    // site.ut1 and site.up1.
    const JobRef& r = p.settings.referenceJob;
    std::string run(1, r.run ? r.run : '1');
    // the dialogs move the working directory: a relative job lies in the job folder
    std::string job = isAbsolutePath(r.job) || p.jobPath.empty() ? r.job : joinPath(p.jobPath, r.job);
    triangles = job + ".ut" + run;
    points = job + ".up" + run;
}

// Returns false with nothing classed when no model is loaded, a drag is under way or a needed
// reference file is unusable. Only the depth and reference modes need those files; the other modes
// pass empty names on.
bool applyDepthClasses(PainterState& p)
{
    if (!p.modelLoaded || p.engine.tools.dragging) return false;
    PainterEngine& e = p.engine;
    RangeTable& t = p.ranges;
    std::string triangles, points;
    if (t.applyMode == APPLY_REFERENCE || t.applyMode == APPLY_DEPTH) {
        referenceModelNames(p, triangles, points);
        if (!openable(triangles) || !openable(points)) {
            showWarning("The reference model <%s> cannot be opened or is empty: nothing was classed", triangles.c_str());
            return false;
        }
    }
    showBusyCursor();
    applyClasses(t, e.model, e.tools, e.palette, triangles.c_str(), points.c_str());
    restoreCursor();
    e.view.geometryDirty = true;
    return true;
}

void refreshDepthCtl(PainterState& p)
{
    Panel* panel = ctl(p);
    // A hidden control is skipped and depthModeButtonsStale stays set, so the radios are corrected
    // at the next refresh after it is shown.
    if (!panel || !p.panelShown[PANEL_DEPTH_CTL]) return;
    RangeTable& t = p.ranges;
    if (!t.limitsComputed && p.modelLoaded) computeRangeLimits(t, p.engine.model);
    if (p.depthModeButtonsStale) setRadios(p);
    const JobRef &cur = p.settings.currentJob, &ref = p.settings.referenceJob;
    setControlText(panel, DEPTHCTL_CURRENT_JOB, cur.job);
    setControlText(panel, DEPTHCTL_CURRENT_RUN, cur.run ? std::string(1, cur.run) : "");
    setControlText(panel, DEPTHCTL_REFERENCE_JOB, ref.job);
    setControlText(panel, DEPTHCTL_REFERENCE_RUN, ref.run ? std::string(1, ref.run) : "");
    setControlText(panel, DEPTHCTL_JOB_PATH, p.jobPath);
    setControlText(panel, DEPTHCTL_LIBRARY_PATH, p.libraryPath);
    // Until the limits exist their boxes are left as they are, and readDepthCtl skips them under
    // the same condition.
    if (t.limitsComputed) {
        const std::pair<int, double> fields[] = {{DEPTHCTL_LEVEL_MIN, t.levelMinimum}, {DEPTHCTL_LEVEL_MAX, t.levelMaximum},
                                                 {DEPTHCTL_LEVEL_INC, t.levelIncrement}, {DEPTHCTL_SLOPE_MIN, t.slopeMinimum},
                                                 {DEPTHCTL_SLOPE_MAX, t.slopeMaximum}, {DEPTHCTL_SLOPE_INC, t.slopeIncrement},
                                                 {DEPTHCTL_ASPECT_INC, t.aspectIncrement}};
        for (const auto& f : fields) setNumberField(panel, f.first, f.second);
    }
    updatePanelNow(panel);
    p.depthModeButtonsStale = false;
}

void readDepthCtl(PainterState& p)
{
    Panel* panel = ctl(p);
    if (!panel) return;
    RangeTable& t = p.ranges;
    // The first ticked radio decides; if none is ticked, the mode stays as it was.
    for (const auto& r : MODE_RADIOS)
        if (controlChecked(panel, r.first)) {
            t.applyMode = r.second;
            break;
        }
    JobRef& ref = p.settings.referenceJob;
    ref.job = controlText(panel, DEPTHCTL_REFERENCE_JOB, JOB_NAME_MAX);
    std::string run = controlText(panel, DEPTHCTL_REFERENCE_RUN);
    ref.run = run.empty() ? 0 : run[0];
    if (t.limitsComputed) {
        // limits the boxes still show keep the model's digits
        t.levelMinimum = numberField(panel, DEPTHCTL_LEVEL_MIN, t.levelMinimum);
        t.levelMaximum = numberField(panel, DEPTHCTL_LEVEL_MAX, t.levelMaximum);
        // The increment is normalised against the span, so the minimum and maximum must be read
        // before it. The slope values below follow the same order.
        t.levelIncrement = normaliseIncrement(numberField(panel, DEPTHCTL_LEVEL_INC, t.levelIncrement),
                                              t.levelMaximum - t.levelMinimum);
        t.slopeMinimum = numberField(panel, DEPTHCTL_SLOPE_MIN, t.slopeMinimum);
        t.slopeMaximum = numberField(panel, DEPTHCTL_SLOPE_MAX, t.slopeMaximum);
        t.slopeIncrement = normaliseIncrement(numberField(panel, DEPTHCTL_SLOPE_INC, t.slopeIncrement),
                                              t.slopeMaximum - t.slopeMinimum);
        t.aspectIncrement = numberField(panel, DEPTHCTL_ASPECT_INC, t.aspectIncrement);
        // Written as a negated test so that a value that is not a number fails it too. An entry of
        // 0.005 becomes 5, while 0.01 is kept.
        if (!(t.aspectIncrement >= ASPECT_SMALLEST)) t.aspectIncrement = ASPECT_DEFAULT;
    }
    p.depthModeButtonsStale = false;
}

void readRangePage(PainterState& p)
{
    Panel* panel = table(p);
    RangeTable& t = p.ranges;
    // a hidden page holds what it last showed, not the working set
    if (!panel || !p.panelShown[PANEL_DEPTH_TABLE] || t.applyMode == APPLY_REFERENCE) return;
    for (int r = 0; r < RANGE_VISIBLE_ROWS; ++r) {
        int i = t.firstRow + r;
        // Visible rows past the end of the table hold blanks, which must not be read back as
        // bounds.
        if (i < 0 || i >= t.count[RANGE_EDIT] || i >= rangeCapacity(t)) continue;
        RangeRow& row = t.rows[size_t(i)];
        row.flag[RANGE_EDIT] = controlChecked(panel, DEPTHTABLE_ON + r) ? 1 : 0;
        // bounds read from a file keep the digits the boxes do not show
        row.from[RANGE_EDIT] = numberField(panel, FROM_IDS[r], row.from[RANGE_EDIT]);
        row.to[RANGE_EDIT] = numberField(panel, DEPTHTABLE_TO + r, row.to[RANGE_EDIT]);
    }
}

void refreshRangePage(PainterState& p)
{
    Panel* panel = table(p);
    if (!panel || !p.panelShown[PANEL_DEPTH_TABLE]) return;
    RangeTable& t = p.ranges;
    int n = t.count[RANGE_EDIT];
    t.firstRow = std::clamp(t.firstRow, 0, std::max(n, 0));
    // The upper limit is n, not n - 1, so the focus may rest on the empty row after the last, and
    // an empty table gives 0.
    t.focusRow = std::clamp(t.focusRow, 0, std::max(n, 0));
    char text[64];
    for (int r = 0; r < RANGE_VISIBLE_ROWS; ++r) {
        int i = t.firstRow + r;
        bool inside = i < n && i < rangeCapacity(t) && t.applyMode != APPLY_REFERENCE;
        // FROM_IDS is looked up rather than counted from a base because its ids are out of order:
        // row 5 uses 1206 and row 6 uses 1205.
        for (int id : {FROM_IDS[r], DEPTHTABLE_TO + r, DEPTHTABLE_ON + r}) enableControl(panel, id, inside);
        if (inside) {
            RangeRow& row = t.rows[size_t(i)];
            checkControl(panel, DEPTHTABLE_ON + r, row.flag[RANGE_EDIT] != 0);
            setNumberField(panel, FROM_IDS[r], row.from[RANGE_EDIT]);
            setNumberField(panel, DEPTHTABLE_TO + r, row.to[RANGE_EDIT]);
            // The colour indexes the layer array on the next line, so it is brought into 0 to 255
            // first and the corrected value stays in the row.
            row.colour[RANGE_EDIT] = std::clamp(row.colour[RANGE_EDIT], 0, 255);
            setControlText(panel, DEPTHTABLE_LAYER_NAME + r, p.regions.layers[row.colour[RANGE_EDIT]].name);
        } else {
            setControlText(panel, FROM_IDS[r], " ");
            setControlText(panel, DEPTHTABLE_TO + r, " ");
            checkControl(panel, DEPTHTABLE_ON + r, false);
            setControlText(panel, DEPTHTABLE_LAYER_NAME + r, " ");
        }
    }
    // The position counts from one: focus 0 of 12 rows reads "At 1: Size 12", and the empty row
    // after the last reads "At 13: Size 12".
    snprintf(text, sizeof text, "At %d: Size %d", t.focusRow + 1, n);
    setControlText(panel, DEPTHTABLE_POSITION, text);
    // The mode is added to the base string id, so it is clamped to keep the title within the
    // strings from 410 up to the one for aspect.
    int mode = std::clamp(t.applyMode, 0, int(APPLY_ASPECT));
    setPanelTitle(panel, moduleString(TITLE_STRING + mode));
    invalidatePanel(panel);
}

// Reloads the working set from the kept ranges before the panels are filled, so edits not yet
// stored are lost; call store first where they matter.
void refreshRangePanels(PainterState& p)
{
    loadWorkingRanges(p.ranges);
    p.depthModeButtonsStale = true;
    refreshDepthCtl(p);
    refreshRangePage(p);
    refreshLayerPage(p);
}

// Toggles one panel of the pair. Hiding affects that panel alone, while showing also brings up the
// other one if it is not shown already, placed beside the first.
void showDepthPair(PainterState& p, PanelId id)
{
    PanelId other = id == PANEL_DEPTH_CTL ? PANEL_DEPTH_TABLE : PANEL_DEPTH_CTL;
    Panel *P = p.panels[id], *Q = p.panels[other];
    bool show = !p.panelShown[id];
    setPanelShown(p, id, show);
    if (!P) return;
    if (!show) {
        showPanel(P, false);
        return;
    }
    // The remembered position is applied once, the first time the panel is shown; later it
    // reappears where it was left.
    if (p.panelPlacePending[id]) {
        p.panelPlacePending[id] = false;
        showPanel(P, true);
        placeRemembered(p, id);
    }
    p.panelRemembered[id] = panelRect(P);
    if (Q && !p.panelShown[other]) {
        setPanelShown(p, other, true);
        showPanel(Q, true);
        // Cleared so that a later showing does not move the companion from the place it gets here
        // back to a remembered one.
        p.panelPlacePending[other] = false;
        placeCompanion(p, P, Q, other);
        bringUp(p, other);
    }
    // Comes after the companion so that the panel asked for ends up on top.
    bringUp(p, id);
}

PanelEvents depthCtlEvents(PainterState& p)
{
    PanelEvents ev = commonPanelEvents(p, PANEL_DEPTH_CTL);
    // A new panel's radios do not reflect the mode yet; the flag makes the first refresh set them.
    p.depthModeButtonsStale = true;
    ev.command = [&p](int id, int code) {
        if (code == NotifyClicked) ctlCommand(p, id);
    };
    ev.closeRequested = [&p] {
        hideCtl(p);
        p.copyPending = true;
        p.engine.view.repaintPending = true;
    };
    ev.destroyed = [&p] {
        while (undoRangeEdit(p.ranges)) {
        }
        setPanelShown(p, PANEL_DEPTH_CTL, false);
        p.copyPending = true;
        p.engine.view.repaintPending = true;
    };
    ev.moved = [&p] {
        p.engine.view.repaintPending = true;
        refreshGeometryUnlessBusy(p);
    };
    return ev;
}

PanelEvents depthTableEvents(PainterState& p)
{
    PanelEvents ev = commonPanelEvents(p, PANEL_DEPTH_TABLE);
    ev.command = [&p](int id, int code) {
        if (code == NotifyClicked) tableCommand(p, id);
    };
    // Closing neither reads nor stores the page, so boxes changed since the last read are dropped.
    ev.closeRequested = [&p] {
        hideTable(p);
        p.copyPending = true;
        p.engine.view.repaintPending = true;
    };
    ev.paint = [&p](Surface& s) { tablePaint(p, s); };
    ev.mouseDown = [&p](MouseButton, int x, int y) { tableMouse(p, x, y); };
    return ev;
}
