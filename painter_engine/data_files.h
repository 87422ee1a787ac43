// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's own files: the layer file (name and texture of every layer), the parameter
// file (frozen and hidden layers, range tables and apply mode, volume settings and slice
// levels, display options, view, open panels, current and reference job) and the volume
// table. The XML files are read with TinyXML and written line by line as text.
#pragma once

#include <string>

#include "platform/core/xml_text.h"

struct PainterModel;
struct PainterView;
struct LayerPalette;
struct RangeTable;
struct RegionTable;

// Windows whose open state the parameter file keeps.
struct PainterPanelFlags {
    bool view = false;        // display options
    bool area = false;        // area table
    bool check = false;       // the area table leaves out layers of area 0.01 or less
    bool depthTable = false;
    bool depthCtl = false;
    bool plan = false;        // small plan
    bool info = false;        // pointer information
    bool layerNames = false;
    bool volume = false;      // volume table
    bool legend = false;      // colour scheme panel
    bool axis3d = false;      // 3-D axis panel
};

constexpr int JOB_NAME_MAX = 259;

struct JobRef {
    std::string job;  // at most JOB_NAME_MAX characters
    char run = 0;
};

// Values of the parameter file that no engine record holds.
struct PainterFileSettings {
    double eyeLevel = 0;  // level of the view centre
    PainterPanelFlags panels;
    JobRef currentJob;
    JobRef referenceJob;
    bool layerNamesChanged = false;
    bool parametersChanged = false;
};

// Everything the parameter file reads and writes.
struct ParameterTargets {
    LayerPalette& palette;        // frozen, hidden
    RangeTable& ranges;           // range sets, increments, apply mode
    RegionTable& regions;         // volume settings, slice levels
    PainterView& view;            // display options, centre, bearing, tilt, pivot
    PainterFileSettings& settings;
};

// Default names: "<jobPath>/<jobName>.ol<run>" and ".ot<run>", or the file there whose name differs
// only in letter case; fallbacks in the library.
std::string layerFileName(const std::string& jobPath, const std::string& jobName, char run);
std::string parameterFileName(const std::string& jobPath, const std::string& jobName, char run);
std::string libraryFile(const std::string& libraryPath, const char* fileName);
constexpr const char* LIBRARY_LAYER_FILE = "triangle.ol";
constexpr const char* LIBRARY_PARAMETER_FILE = "corvanis.ot";

// Files are written whole to a temporary of their own beside the name, which then replaces
// the file. A job's own layer or parameter file that holds something its reader cannot take
// is reported by the warning "Cannot read the layer file <NAME>; it is kept as <NAME~> when it
// is next written" (or "parameter file"), and is copied to NAME~ before it is written over;
// when that copy cannot be made the file is not written over (after an error message).

// Layer file. Reading falls back to the library's file when `name` cannot be opened and
// changes nothing when neither is a layer file. Writing writes all 256 layers; an
// unwritable file writes nothing and reports nothing. Both clear layerNamesChanged when
// writing. Returns true when something was read or written. Writers stamp the date and time
// `clock` gives.
bool readLayerFile(const std::string& name, const std::string& libraryPath, RegionTable& regions);
bool writeLayerFile(const std::string& name, const RegionTable& regions, PainterFileSettings& settings,
                    FileClock clock = fileDateTimeNow);

// Parameter file. Reading starts the range sets from zero rows; a library file (the fallback)
// gives only its global values; no usable file installs the start ranges. Writing checks that
// the file can be replaced (creating nothing), makes the volumes current, then writes every
// element; parametersChanged is cleared either way.
bool readPainterParameters(const std::string& name, const std::string& libraryPath, ParameterTargets t);
bool writePainterParameters(const std::string& name, ParameterTargets t, PainterModel& m,
                            FileClock clock = fileDateTimeNow);

// Volume table: one comma-separated line per slice of every non-empty layer.
bool writeVolumeFile(const std::string& name, const RegionTable& regions, FileClock clock = fileDateTimeNow);

// Value rules of the files, exposed for tests.
bool readFlag(const char* value);        // lower-cased, true only when it equals "true"
long readInteger(const char* value);     // the leading whole number; 0 when there is none
double readNumber(const char* value);    // the leading finite decimal number; 0 when there is none
std::string escapeXml(const std::string& text);
