// SPDX-License-Identifier: GPL-3.0-or-later
// Furniture panel: fields, the list commands, the file choices, the fly steps.
#include "viewer/windows/furniture_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/furniture.h"
#include "engine/view_geometry.h"
#include "model/model_files.h"
#include "platform/core/decimal.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/panels.h"
#include "viewer/parameter_file.h"
#include "viewer/viewer_state.h"
#include "lang/furniture_controls.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/plan_window.h"
#include "viewer/windows/viewer_panels.h"

namespace {

// Moves one furniture object at a time between the viewer state and the panel's controls, and
// carries out the panel's buttons. furniturePanelCommand receives a control id; branches that keep
// typed values read the fields into the current object first, then change the table or the object,
// write the panel again and rebuild the views. Two static tables tie control ids to members of the
// record, so reading and writing walk the same lists. v.currentFurniture is the shared selection:
// the fields on screen belong to that object and must be read back before the selection moves.
constexpr int kOpenTitle = 2018;

// The number fields and the record's value each shows.
struct NumberField {
    int id;
    // Gives the address of the member inside the record, so one entry serves both to show the
    // value and to overwrite it. The lambdas capture nothing, which is what lets them convert to a
    // plain function pointer.
    double* (*value)(FurnitureObject& o);
};
// setFurniturePanel and getFurniturePanel both loop over this table, so a field listed here is
// shown and read without further code. An object has two positions, its own east, north and level
// and those in `place`; centre fills the first from the object's points and the second from the
// model's offsets.
const NumberField kNumbers[] = {
    {FURN_EAST, [](FurnitureObject& o) { return &o.east; }},
    {FURN_NORTH, [](FurnitureObject& o) { return &o.north; }},
    {FURN_LEVEL, [](FurnitureObject& o) { return &o.level; }},
    {FURN_BEAR, [](FurnitureObject& o) { return &o.bear; }},
    {FURN_TILT, [](FurnitureObject& o) { return &o.tilt; }},
    {FURN_HEIGHT, [](FurnitureObject& o) { return &o.height; }},
    {FURN_CHAIN, [](FurnitureObject& o) { return &o.place.chain; }},
    {FURN_DISTANCE, [](FurnitureObject& o) { return &o.place.distance; }},
    {FURN_OFFSET, [](FurnitureObject& o) { return &o.place.offset; }},
    {FURN_TIME, [](FurnitureObject& o) { return &o.place.time; }},
    {FURN_PLACE_EAST, [](FurnitureObject& o) { return &o.place.east; }},
    {FURN_PLACE_NORTH, [](FurnitureObject& o) { return &o.place.north; }},
    {FURN_PLACE_LEVEL, [](FurnitureObject& o) { return &o.place.level; }},
};

// The option boxes in the panel's order.
struct OptionBox {
    int id;
    // A pointer to member, used as o->options.*b.option, so a box is read and set without a branch
    // for each option.
    bool FurnitureOptions::*option;
};
const OptionBox kOptions[] = {
    {FURN_OPT_SHOW, &FurnitureOptions::show},
    {FURN_OPT_SHADE, &FurnitureOptions::shade},
    {FURN_OPT_EDGE, &FurnitureOptions::edge},
    {FURN_OPT_CONTOUR, &FurnitureOptions::contour},
    {FURN_OPT_GRID, &FurnitureOptions::grid},
    {FURN_OPT_BREAKLINE, &FurnitureOptions::breakline},
    {FURN_OPT_FLY, &FurnitureOptions::fly},
    {FURN_OPT_ROTATE, &FurnitureOptions::rotate},
    {FURN_OPT_TILT, &FurnitureOptions::tilt},
    {FURN_OPT_TERRAIN, &FurnitureOptions::terrain},
    {FURN_OPT_GRADE, &FurnitureOptions::grade},
    {FURN_OPT_REPEAT, &FurnitureOptions::repeat},
    {FURN_OPT_FLOW, &FurnitureOptions::flow},
};

Panel* panel(ViewerState& v) { return viewerPanel(v, ViewerPanel::Furniture); }

// Null when the selection lies outside the table. The limit is the smaller of the count and the
// real size of the list: a count of 5 over 3 stored objects still refuses index 3. The pointer
// leads into the list itself, so fetch it again after an add or a delete.
FurnitureObject* current(ViewerState& v)
{
    const int n = std::min<int>(v.furniture.count, int(v.furniture.objects.size()));
    if (v.currentFurniture < 0 || v.currentFurniture >= n) return nullptr;
    return &v.furniture.objects[size_t(v.currentFurniture)];
}

// A number field read whole; anything else keeps the record's value, and so does a field that
// still shows it, with the digits it does not show.
void readNumber(const std::string& text, double& out)
{
    char* end = nullptr;
    const double x = strtod(text.c_str(), &end);
    // strtod leaves `end` at the start when it finds no number, as in an empty field or one
    // showing "..."; the finite test also refuses "inf" and "nan", which strtod accepts.
    if (end == text.c_str() || !std::isfinite(x)) return;
    while (*end == ' ') ++end;
    // Only blanks may follow the number: "12.5  " is taken, "12.5m" leaves the record as it was.
    if (!*end) out = settingUnlessTyped(x, out);
}

// The objects, placed again, into the views: after any change to the list, the files or a place.
void rebuild(ViewerState& v)
{
    // Comes first because the colours and both redraws below work on the triangles it places in
    // the store.
    refreshFurniture(v.furniture, v.store, v.settings);
    recomputeColours(v);
    markViewChanged(v);
    redrawPerspectiveNow(v);
    redrawPlanWindow(v);
}

// Serves both file buttons; `flight` picks which name is replaced. The fields are read into the
// object before the dialog because setFurniturePanel at the end rewrites them all, after a
// cancelled dialog too, and would otherwise drop what was typed.
void chooseObjectFile(ViewerState& v, bool flight)
{
    traceLog("\nopen");
    getFurniturePanel(v);
    FurnitureObject* o = current(v);
    if (!o) return;
    // The job's own file is the default: path "/jobs", job "road" and run "1" give
    // "/jobs/road.ut1" for the terrain and "/jobs/road.hf1" for the flight.
    const std::string job = v.job.jobPath + "/" + v.job.jobName + (flight ? ".hf" : ".ut") + v.job.runName;
    std::string initial = job;
    if (flight && o->flightfile.size() >= 8) initial = o->flightfile;
    else if (o->terrainfile.size() >= 8) initial = o->terrainfile;
    FileDialogRequest r;
    r.owner = v.mainWindow;
    r.title = moduleString(kOpenTitle);
    r.filters = {flight ? FileFilter{"Orvel HF files (*.hf?)", "*.hf?"} : FileFilter{"Orvel UT files (*.ut?)", "*.ut?"}};
    r.initialName = initial;
    r.flags = FileMustExist | HideReadOnly;
    std::string chosen;
    if (chooseFile(r, chosen)) {
        // the name as chosen: names are case-sensitive here
        dropFurnitureTriangles(v.store);
        if (flight) {
            o->flightfile = cutText(chosen, FURNITURE_PATH_BYTES - 1);
            // The records of the old flight do not belong to the new name. Count, position and way
            // points are cleared together, so no position outlives the list it counts in.
            o->flightLoaded = false;
            o->flightCount = o->flightPosition = 0;
            o->wayPoints.clear();
        } else {
            o->terrainfile = cutText(chosen, FURNITURE_PATH_BYTES - 1);
            // With these down the panel says "files not loaded" until both are set again.
            o->pointsLoaded = o->trianglesLoaded = false;
        }
        rebuild(v);
    }
    setFurniturePanel(v);
}

// Sets the object's own position to the middle of its points and its place to the model's offsets,
// one unit above the ground found there. The panel is not read first, so fields typed but not yet
// applied are overwritten by the setFurniturePanel below.
void centre(ViewerState& v)
{
    traceLog("\ncentre furniture\n");
    FurnitureObject* o = current(v);
    if (!o || !o->pointsLoaded || o->nObjPoints <= 4) return;
    const int32_t n = std::min<int32_t>(o->nObjPoints, int32_t(o->points.size()));
    // The box starts at index 3, so points 0 to 2 have no part in it; the test above asks for more
    // than four points.
    double lo[3] = {o->points[3].x, o->points[3].y, o->points[3].z}, hi[3] = {lo[0], lo[1], lo[2]};
    for (int32_t k = 4; k < n; ++k) {
        const double c[3] = {o->points[size_t(k)].x, o->points[size_t(k)].y, o->points[size_t(k)].z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    // The middle of the extent on each axis: points from x 10 to x 30 give east 20.
    o->east = (lo[0] + hi[0]) / 2;
    o->north = (lo[1] + hi[1]) / 2;
    o->level = (lo[2] + hi[2]) / 2;
    const ModelStore& s = v.store;
    traceLogf("\nEast  min %12.3f  max %12.3f  mid   %12.3f", s.minimum[0], s.maximum[0], o->east);
    traceLogf("\nNorth min %12.3f  max %12.3f  mid   %12.3f", s.minimum[1], s.maximum[1], o->north);
    traceLogf("\nLevel min %12.3f  max %12.3f  mid   %12.3f\n", s.minimum[2], s.maximum[2], o->level);
    // Placed at the offsets, the object stands at 0, 0 in the store's own coordinates, and that is
    // where the ground is looked up: with offsetEast 5000, place.east is 5000 and the difference
    // passed on is 0.
    o->place.east = s.offsetEast;
    o->place.north = s.offsetNorth;
    double ground = o->place.level;
    int32_t search = 0;
    // no triangle under the centre: the level stays as it was
    if (GroundLevelAt(s, o->place.east - s.offsetEast, o->place.north - s.offsetNorth, ground, search))
        o->place.level = ground + 1.0;
    traceLog("furnSet starting now call\n");
    setFurniturePanel(v);
    traceLog("furnSet complete\n");
    rebuild(v);
}

// The fields are read before the step, so that rewriting the panel keeps what was typed.
// `direction` is +1 or -1.
void flyStep(ViewerState& v, int direction)
{
    traceLog(direction > 0 ? "\nfly plus\n" : "\nfly minus\n");
    FurnitureObject* o = current(v);
    if (!o) return;
    getFurniturePanel(v);
    if (!stepFurnitureFlight(*o, direction)) return;  // no flight: nothing to step through
    setFurniturePanel(v);
    rebuild(v);
}

}  // namespace

// Writes fields, boxes and button states from the state and changes nothing in the object. Without
// a current object the fields get placeholders and the boxes are cleared, yet the buttons are
// still set, so Add stays usable on an empty table.
void setFurniturePanel(ViewerState& v)
{
    traceLog("\nFurniture set start parameters");
    Panel* p = panel(v);
    if (!p) return;
    const FurnitureTable& t = v.furniture;
    char text[300];
    // The index counts from 0 and is shown from 1: index 2 in a table of 5 reads "Object 3 of 5".
    snprintf(text, sizeof text, "Object %d of %d", v.currentFurniture + 1, t.count);
    setControlText(p, FURN_INDEX_TEXT, text);
    FurnitureObject* o = current(v);
    if (!o) {
        setControlText(p, FURN_NAME, "No details");
        setControlText(p, FURN_FILES_TEXT, "Nothing loaded");
        setControlText(p, FURN_FLIGHT_TEXT, "...");
        setControlText(p, FURN_TERRAIN_FILE, "...");
        setControlText(p, FURN_FLIGHT_FILE, "...");
        for (const NumberField& f : kNumbers) setControlText(p, f.id, "...");
        for (const OptionBox& b : kOptions) checkControl(p, b.id, false);
    } else {
        traceLogf("\ninside furn set <%s", o->terrainfile.c_str());
        setControlText(p, FURN_NAME, o->name);
        setControlText(p, FURN_TERRAIN_FILE, o->terrainfile);
        setControlText(p, FURN_FLIGHT_FILE, o->flightfile);
        if (o->pointsLoaded && o->trianglesLoaded) snprintf(text, sizeof text, "Points %d Triangles %d", o->nObjPoints, o->nObjTriangles);
        else snprintf(text, sizeof text, "files not loaded");
        setControlText(p, FURN_FILES_TEXT, text);
        if (o->flightLoaded && o->flightCount > 0)
            snprintf(text, sizeof text, "Flight time %d seconds at %d", o->flightCount, o->flightPosition);
        else snprintf(text, sizeof text, "No flight details");
        setControlText(p, FURN_FLIGHT_TEXT, text);
        // The text may show fewer digits than the record holds; readNumber keeps the full value
        // when the field comes back unchanged.
        for (const NumberField& f : kNumbers) setControlText(p, f.id, fieldDecimalText(*f.value(*o)));
        for (const OptionBox& b : kOptions) checkControl(p, b.id, o->options.*b.option);
    }
    // With 3 objects Plus is live at indexes 0 and 1, Minus at 1 and 2. The command branches test
    // the same bounds again before they move the index.
    enableControl(p, FURN_PLUS, v.currentFurniture < t.count - 1);
    enableControl(p, FURN_MINUS, v.currentFurniture > 0);
    enableControl(p, FURN_ADD, t.count < FURNITURE_MAX_OBJECTS);
    enableControl(p, FURN_DELETE, o != nullptr);
    // Positions run from 0 to flightCount - 1, so a flight of 10 greys the forward button at
    // position 9. Without an object both fly buttons are grey.
    enableControl(p, FURN_FLY_PLUS, o && o->flightPosition < o->flightCount - 1);
    enableControl(p, FURN_FLY_MINUS, o && o->flightPosition > 0);
    traceLog("\nFurniture set parameters\n");
}

// Does nothing without a panel or a current object. The two file names are not read back, since
// chooseObjectFile is what sets them, and redrawing is left to the caller.
void getFurniturePanel(ViewerState& v)
{
    traceLog("\nFurniture Get START");
    Panel* p = panel(v);
    FurnitureObject* o = current(v);
    if (!p || !o) return;
    o->name = cutText(controlText(p, FURN_NAME), FURNITURE_NAME_BYTES - 1);
    for (const NumberField& f : kNumbers) readNumber(controlText(p, f.id), *f.value(*o));
    for (const OptionBox& b : kOptions) o->options.*b.option = controlChecked(p, b.id);
    traceLog("\nFurniture Get nearly complete");
    traceLogf("\ninside furn get <%s> flight <%s", o->terrainfile.c_str(), o->flightfile.c_str());
}

void furniturePanelCommand(ViewerState& v, int id)
{
    FurnitureTable& t = v.furniture;
    switch (id) {
    case FURN_APPLY:
        v.store.baseColoursComputed = v.store.shadingComputed = v.store.statisticsComputed = false;
        getFurniturePanel(v);
        traceLog("\nReload as apply\n");
        rebuild(v);
        // Written back after the reading, so a field with unusable text shows the value that was
        // kept.
        setFurniturePanel(v);
        break;
    case FURN_ADD:
        // Stores the typed values in the object on screen before the table changes. A refused add
        // then leaves the panel and the views alone.
        getFurniturePanel(v);
        if (!addFurniture(t, v.currentFurniture)) break;
        setFurniturePanel(v);
        rebuild(v);
        break;
    case FURN_DELETE:
        // The fields are not read back here, as they belong to the object that is going.
        if (deleteFurniture(t, v.currentFurniture, v.store, v.settings)) {
            recomputeColours(v);
            markViewChanged(v);
            redrawPerspectiveNow(v);
            redrawPlanWindow(v);
        }
        setFurniturePanel(v);
        break;
    case FURN_CLEAR:
        traceLog("\nclear\n");
        if (FurnitureObject* o = current(v)) {
            // Position, angles, height and `place` go to their defaults; the name, the files and
            // the options in the record stay.
            o->east = o->north = o->level = o->bear = o->tilt = o->height = 0;
            o->place = FurniturePlace{};
            setFurniturePanel(v);
            rebuild(v);
        }
        break;
    case FURN_CENTRE: centre(v); break;
    case FURN_PLUS:
        traceLog("\nplus\n");
        getFurniturePanel(v);
        // The fields must be read before the index moves, or they would be stored in the next
        // object.
        if (v.currentFurniture < t.count - 1) ++v.currentFurniture;
        setFurniturePanel(v);
        break;
    case FURN_MINUS:
        traceLog("\nminus\n");
        if (v.currentFurniture > 0) {
            getFurniturePanel(v);
            --v.currentFurniture;
        }
        setFurniturePanel(v);
        break;
    case FURN_OK:
        traceLog("\nokay\n");
        getFurniturePanel(v);
        if (Panel* p = panel(v)) showPanel(p, false);
        v.panels.furnitureShown = false;
        rebuild(v);
        break;
    case FURN_CANCEL:
        traceLog("\ncancel\n");
        // Nothing is read back, so typed values are dropped, while those stored earlier by Apply
        // or by a move to another object remain.
        v.store.statisticsComputed = false;
        if (Panel* p = panel(v)) showPanel(p, false);
        v.panels.furnitureShown = false;
        break;
    case FURN_OPEN_TERRAIN: chooseObjectFile(v, false); break;
    case FURN_OPEN_FLIGHT: chooseObjectFile(v, true); break;
    case FURN_FLY_PLUS: flyStep(v, +1); break;
    case FURN_FLY_MINUS: flyStep(v, -1); break;
    default: break;
    }
}
