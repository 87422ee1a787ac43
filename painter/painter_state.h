// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's one state record: the engine, the class and region tables, the file settings,
// the job location, the start options, the redraw flags of the windows and opaque handles of
// the windows and panels. Owned by the program's start (startPainter, a batch run or a test),
// never reached through a global; single-threaded; batch runs and the windows open
// and close the model through the same two functions.
//
//   Record   PainterState, PanelId, resetPainterState
//   Model    openModel, saveChangedFiles, closeModel, releaseOpenModel
//   Names    jobLayerFileName, jobParameterFileName
#pragma once

#include <chrono>
#include <string>

#include "painter_engine/areas_volumes.h"
#include "painter_engine/classes.h"
#include "painter_engine/data_files.h"
#include "painter/language.h"
#include "painter_engine/painter_tools.h"
#include "painter/painter_settings.h"
#include "platform/core/file_lock.h"

// Owned by the window side (painter/windows); the headless core only carries them.
struct TopWindow;
struct Panel;

// The panels in the order the message loop offers them keys.
enum PanelId {
    PANEL_VIEWING, PANEL_FLOAT_TOOL, PANEL_SELECT_COLOUR, PANEL_AREA_TABLE, PANEL_VOLUME_TABLE,
    PANEL_DEPTH_TABLE, PANEL_DEPTH_CTL, PANEL_LAYER_NAMES, PANEL_PALETTE_STRIP, PANEL_AXIS3D,
    PANEL_LEGEND, PANEL_COUNT
};

// Why the last openModel failed (the Open command words its own message by it).
enum class OpenFailure { None, BadName, Locked, Load, Prepare };

struct PainterState {
    PainterEngine engine;
    RangeTable ranges;
    RegionTable regions;
    PainterFileSettings settings;

    // Which model and where its job lies. jobPath, jobName and runName always describe the
    // model actually open, so its layer and parameter files land beside it.
    std::string triangleFileName;  // without directory, e.g. hill.ut1
    std::string modelPath;         // as opened (relative to the working directory at the time)
    std::string currentJobPath;    // "Current Job" once accepted
    std::string jobPath;
    std::string jobName;
    char runName = 0;
    std::string libraryPath;
    FileLock modelLock;            // advisory lock on the open triangle file
    OpenFailure openFailure = OpenFailure::None;
    double smallPlanCentreX = 0, smallPlanCentreY = 0;  // the view centre the parameter file gave

    // The language module in use with the window side of a language swap, and the program's
    // own resources (the accelerator table "TRAMB", from the English module)
    PainterLanguageState language;
    LanguageModule ownResources;

    // The date and time stamped into the files written
    FileClock clock = fileDateTimeNow;

    // Start options
    bool useRegistryJob = true;
    std::string commandLine;

    // Process
    bool cleanupDone = false;
    std::chrono::steady_clock::time_point startClock = std::chrono::steady_clock::now();

    // Windows and panels (opaque here)
    TopWindow* mainWindow = nullptr;
    TopWindow* pointerInfoWindow = nullptr;
    TopWindow* smallPlanWindow = nullptr;
    Panel* panels[PANEL_COUNT] = {};
    bool panelShown[PANEL_COUNT] = {};
    bool smallPlanShown = false;
    bool pointerInfoShown = false;
    bool mainWindowOpened = false;  // shown once the first model is ready; menu swaps before that keep it hidden

    // Panel placement, the small plan and the pointer information (painter/windows/panels.h)
    PanelRect panelRemembered[PANEL_COUNT] = {};  // screen rectangles kept in the settings
    bool savedPanelShown[PANEL_COUNT] = {};       // the flags over a language swap
    bool panelPlacePending[PANEL_COUNT] = {};     // moved to its remembered place when first shown
    bool panelPlaceFromLayout[PANEL_COUNT] = {};  // that place is the layout's, taken without the frame
    bool savedSmallPlanShown = false, savedPointerInfoShown = false;
    PanelRect smallPlanRemembered = {};
    int smallPlanWidth = 128, smallPlanHeight = 128;  // window size, at least 32 x 32
    Surface smallPlanPicture;                          // the overview with the main view outlined
    int pointerLastX = 0, pointerLastY = 0;            // 0, 0: no position yet
    std::string pointerInfoText;

    // Redraw flags of the main window
    bool copyPending = false;
    bool repaintTimerRunning = false;
    bool planTimerRunning = false;
    bool repositionPanels = false;
    bool firstPaint = true;
    bool ready = true;
    bool modelLoaded = false;
    long paintCount = 0;
    long drawPlanCount = 0;
    double paintSeconds = 0;
    int failedBitmapWidth = -1, failedBitmapHeight = -1;  // the size whose failure was reported

    // Main window geometry
    int mainLeft = 20, mainTop = 20, mainRight = 520, mainBottom = 520;
    int clientWidth = 400, clientHeight = 400;
    int windowHeight = 0;

    // Right-button drag (the zoom rubber band, drawn on the window)
    bool zoomDragging = false;
    int zoomPressX = 0, zoomPressY = 0;
    bool zoomBandShown = false;
    int zoomBandX = 0, zoomBandY = 0;

    // Pointer and cursors
    int lastMouseX = 0, lastMouseY = 0;
    int toolCursors[6] = {-1, -1, -1, -1, -1, -1};  // platform cursor numbers by tool
    int cursorShown = -2;                           // the tool whose cursor is set

    // The table panels' own places and pages (painter/windows/panel_*.cpp)
    int firstAreaLayer = 0;            // area table: layer of its first row
    bool areaTableFilled = false;      // until the first refresh the check box is not read
    int firstNameLayer = 0;            // layer names: first layer of the page, 0..246
    int targetLayer = 0;               // layer names: the layer Replace gives
    bool twoColourSwatches = false;
    std::string layerNamesStatus;      // the page's status line
    bool depthModeButtonsStale = true; // the next depth control refresh sets the mode radios
    std::string referenceTriangleName; // the browse dialog's last choice

    // Volume table export
    bool tableWritten = false;
    std::string tableFile;

    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - startClock).count();
    }
    ParameterTargets targets() { return {engine.palette, ranges, regions, engine.view, settings}; }
};

// Start values of a record (every flag cleared, tool pick, layer 0, regions named try000..).
void resetPainterState(PainterState& p);

// ---- Model -------------------------------------------------------------------------------

struct OpenOptions {
    std::string parameterFile;  // replaces the job's parameter file when not empty
    bool readJobFiles = true;   // the layer and parameter files (not read again on Open)
    const char* loadedTrace = nullptr;  // traced once the model is loaded, before its job's files
};

// Loads the model at `path` into `p`: name check, advisory lock, load, prepare, drainage,
// the job fields from the path, then the job's layer and parameter files. On failure (after
// its message) `p` keeps what it held before; on success any model held before is released.
// Volumes are not computed yet.
bool openModel(PainterState& p, const std::string& path, const OpenOptions& o = {});
// The backup pair of the open model written (its left temporaries removed first); false after
// the message.
bool saveBackupPair(PainterState& p);
// Removes the temporaries that a killed painter left beside the open job's backup pair, layer
// file and parameter file; only while this painter holds the model's lock.
void removeLeftTemporariesOfJob(const PainterState& p);
// The closing table: the backup pair when modified, the layer file and the parameter file
// when changed, each in the job folder. A failed write is reported and leaves its flag set.
// True when everything that had to be written was.
bool saveChangedFiles(PainterState& p);
// saveChangedFiles, then the model released; the result of the saving.
bool closeModel(PainterState& p);
// Unmaps the model and drops the lock without saving anything.
void releaseOpenModel(PainterState& p);

// The job's files of the open model.
std::string jobLayerFileName(const PainterState& p);
std::string jobParameterFileName(const PainterState& p);
