// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's state record: everything the viewer holds, from the model to the window handles.
// One per process, used from the one thread only; batch runs and windows share it and its load
// path. Engine functions get the parts they work on by reference.
//
//   Record   ViewerState
//   Loading  viewParts, ViewerFiles, loadViewerModel, deriveJobFromTriangleFile, parameterFilePath
//   Colours  recomputeColours
//   Defaults applyViewerViewDefaults, applyViewerDisplayDefaults
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/palette.h"
#include "engine/statistics.h"
#include "engine/furniture.h"
#include "engine/model_load.h"
#include "engine/perspective.h"
#include "engine/plan_view.h"
#include "engine/view_geometry.h"
#include "model/model_store.h"
#include "engine/view_settings.h"
#include "platform/core/window_rect.h"
#include "viewer/follow_painter.h"
#include "viewer/language.h"
#include "viewer/parameter_file.h"
#include "viewer/startup.h"

struct TopWindow;
struct Panel;

// One recorded or played eye position: east and north absolute (offsets added), level,
// bearing and pitch in degrees.
struct FlightRecord {
    double east = 0, north = 0, level = 0, bear = 0, pitch = 0;
};
constexpr size_t kMaxFlightRecords = 1000;

// The wall clock of the motions, in milliseconds; tests put a clock of their own here.
struct MotionClock {
    std::function<int64_t()> nowMs;              // empty: the steady clock
    std::function<void(int64_t)> waitUntilMs;    // empty: sleep until the steady clock gets there
};

// What the headless motion asks of the windows; each may be empty (batch runs and tests).
struct MotionHooks {
    std::function<void()> redraw;              // draw the perspective now (a motion redraw)
    std::function<void()> present;             // that picture on the screen at once
    std::function<void()> frameRateChanged;    // the Parameters panel's Frames field
    std::function<void()> redrawPlan;          // the whole plan again (a new flight, Rotate)
    std::function<void()> viewFieldsChanged;   // the Parameters panel's eye, angles and Fly field
    std::function<void()> drivingFieldsChanged;  // the Driving panel's fields
    std::function<void()> titleChanged;        // the flight count in the title
    // furniture flights advanced by the wall time since the last step; false when they ended
    std::function<bool(double wallSeconds)> advanceFurniture;
    // the earthquake's pauses in a window: input is taken (Escape ends the shake) until `ms` of
    // the motion clock; empty: the pause only waits
    std::function<void(int64_t ms)> pauseTakingInput;
};

// What a running motion is doing; the motion commands and the Driving panel set these, the
// idle step's motionStep reads and advances them (viewer/motion.h).
struct MotionFlags {
    bool driving = false;
    bool furnitureFlying = false;
    bool flightPlaying = false;  // a flight file is being played (its way points below)
    bool spinning = false, circling = false;
    bool followTerrain = false;
    bool repeatFlight = false;
    int playedFrame = 0, resumeFrame = 0;  // way point reached by the played flight; where it stopped

    // pending changes that the next motion step applies
    double steering = 0, lateralShift = 0, heightShift = 0;
    bool steeringChanged = false, lateralPending = false, heightPending = false;

    // the path: previous and next point (store east and north, level), bearing and pitch
    Vec3 previousPoint, nextPoint;
    double previousBear = 0, nextBear = 0, previousPitch = 0, nextPitch = 0;
    double savedTravel = 0;
    int64_t nextStepTime = 0;  // motion clock of the next path point
    int64_t clockMs = 0;       // motion clock: wall time since the start, each frame's share capped
    int64_t lastWallMs = 0;    // wall clock at the last step
    // the last three frames as the Frames field counts them: from one picture on the screen to
    // the next (redraw, presentation and the loop between); lastPictureMs is when the last one
    // reached the screen (-1: none). stepTimes: the steps themselves, to the picture on the
    // screen, for the look-ahead of a played flight.
    int frameTimes[3] = {}, frameTimeSum = 0, frameIndex = 0;
    int stepTimes[3] = {}, stepTimeSum = 0;
    int64_t lastPictureMs = -1;
    bool quaking = false;  // the earthquake runs; stopMotion (Escape) ends it
    int flightSegment = 0;                // way point the played flight is leaving
    int32_t groundSearch = 0;             // where the last ground search under the eye ended
    std::vector<FlightRecord> wayPoints;  // the played flight, store coordinates
};

struct ViewerState {
    // model, view and drawing
    ModelStore store;
    ViewSettings settings;  // flightFile: the flight file name (flightFileName)
    ViewState view;  // metresPerPixelX/Y: the display's pixel size in metres
    Palette palette;
    PerspectiveState persp;  // clientWidth/Height, perspBitmap, redrawSeconds, viewChanged
    PlanView plan;           // showTrail, the trail, the plan picture and transform

    // where the job lies and what start-up chose
    JobLocation job;
    StartChoice start;

    // language: the module in use, its index, titles and accelerators
    ViewerLanguageState language;

    // what the parameter file keeps
    PanelFlags panels;
    PrintFlags print;
    FurnitureTable furniture;
    int currentFurniture = 0;  // the object the Furniture panel shows
    std::string unwritableParameterFile;  // the parameter file last found unwritable, said once

    // the legend's statistics
    ModelStatistics statistics;
    std::vector<FurnitureDrawOptions> furnitureOptions;  // persp.furniture points here
    std::string legendTitle;  // at most 511 characters

    // motion and flights
    MotionFlags motion;
    std::vector<FlightRecord> flightRecords;  // at most kMaxFlightRecords recorded eye positions
    MotionClock clock;
    MotionHooks motionHooks;
    bool readoutAtEye = false;  // east, north, level, height and slope drawn over the perspective
    int32_t readoutSearch = 0;  // where the readout's last ground search ended

    // the painter's edits of the triangle file, taken about once a second when idle
    FollowPainter follow;

    // windows (opaque to the headless code)
    TopWindow* mainWindow = nullptr;
    TopWindow* planWindow = nullptr;
    bool planMarkerPending = false;  // the plan's eye marker waits until the perspective is shown
    Panel* panelWindows[8] = {};   // by ViewerPanel: move, light, layers, parameters, driving,
                                   // printer, furniture, legend
    WindowRect panelPlaces[8];     // where each stood before it was last destroyed
    bool panelPlaced[8] = {};
    WindowRect mainWindowRect;     // Pos_Window at start, then Pos_PlanWindow for the plan window
    bool mainRectFound = false;
    bool hasFocus = false, paletteChanged = false, firstPaint = true;
    bool mouseCaptured = false, dragStarted = false;
    int pressX = 0, pressY = 0;
    double pressPitch = 0, pressBearing = 0;
    bool planButtonHeld = false;
    double planBearAtStart = 0;

    // the main loop: idleArmed is polled by the loop; viewChanged lives in persp (the redraw
    // reads and clears it)
    bool idleArmed = false;
    bool redrawPending = false;
    double startSeconds = 0;  // start clock, for the trace's timing lines
    int exitStatus = 0;
};

// Job path, name and run from the triangle file that was loaded (a name without directory lies
// in the working directory). A name without ".xxx" leaves the job name empty.
void deriveJobFromTriangleFile(JobLocation& job, const std::string& triangleFile);
// "%s/%s.LETTERS%s" of the job, or the file there whose name differs from it only in letter case
// (read and written alike); empty when the job has no name, so no such file is written.
std::string jobSideFile(const JobLocation& job, const char* letters);
// The job's parameter file, jobSideFile(job, "uh").
std::string parameterFilePath(const JobLocation& job);
// The parts of the state that the load steps work on: settings, furniture, statistics, colours.
ViewParts viewParts(ViewerState& v);

struct BatchFiles;
// What an entry reads with the model and how it takes it.
struct ViewerFiles {
    // A batch run's job files: the model loads from the display defaults, the default view is
    // set, these files follow in the start's order and the view is prepared (PrepareView).
    // None: the windows' start order reads the job's files itself.
    const BatchFiles* batch = nullptr;
    const char* command = "";  // "--print", "--render": starts the batch files' messages
    // The followed painter's files again: read into a fresh store with the view as the user
    // has it and the objects as loaded, taken only when they could be read, so the model held
    // so far stays whole; the job and the trail stay.
    bool reopen = false;
};
// A batch run's opening: `files` after the model, the messages starting with `command`.
inline ViewerFiles batchRunFiles(const BatchFiles& files, const char* command)
{
    ViewerFiles f;
    f.batch = &files;
    f.command = command;
    return f;
}

// The one way to open a model in the viewer (windowed start, Open, drop, the followed painter's
// reopen, --info, --render, --print, --frames). On success the job fields, companion names and
// trail follow the file (not on a reopen). False after the message.
bool loadViewerModel(ViewerState& v, const std::string& path, const ViewerFiles& files);
// Legend statistics (when not computed), base colours and shading for the current palette.
void recomputeColours(ViewerState& v);
// The view's start values with what the state keeps beside the settings: the plan shown, the
// trail on, the three print flags on, the recorded flight empty and the played frame 0, so
// nothing of the last job carries into a file that does not set it.
void applyViewerViewDefaults(ViewerState& v);
// The display's start values, then the same.
void applyViewerDisplayDefaults(ViewerState& v);
// The objects' drawing options for the perspective and the plan, after the list changed.
void syncFurnitureOptions(ViewerState& v);
// Seconds of the process clock since `v.startSeconds` was taken.
double secondsSinceStart(const ViewerState& v);
double processSeconds();
