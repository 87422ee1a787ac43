// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the viewer's panel fields, without any window: how a number is shown and read,
// what the Parameters, Layers, Light Source and Driving panels take back into the settings.
// The panels in viewer/windows call these; tests check them as tables.
//
//   Texts      numberFieldText, integerFieldText, readNumberField, readIntegerField
//   Parameters ParametersFields, applyParametersFields
//   Layers     applySpacing, chooseColourBy
//   Driving    DrivingFields, applyDrivingFields (the buttons' rules are the motion's)
//   Messages   FieldReport, fieldReportText
#pragma once

#include <string>
#include <vector>

#include "engine/view_settings.h"

// ---- Texts -----------------------------------------------------------------------------------

// Fields show numbers from -99999999 up to (not including) 99999999.
constexpr double kLowestShown = -99999999.0, kHighestShown = 99999999.0;
// A field reads at most this many characters.
constexpr size_t kFieldChars = 79;

// "%.3f" of `value`, or "invalid" outside the shown range (and for no number at all).
std::string numberFieldText(double value);
std::string integerFieldText(long value);

// One field read back. `present` is false when the text holds no number (empty, "invalid", a
// word, "1,5", infinity): the setting then keeps its value and the field is named in a message.
struct FieldValue {
    double value = 0;
    bool present = false;
};
FieldValue readNumberField(const std::string& text);
FieldValue readIntegerField(const std::string& text);

// Names of the fields whose text was no number, for one message after a button.
struct FieldReport {
    std::vector<std::string> notNumbers;
};
// A field whose text still reads as the setting is shown (the setting rounded to three
// decimals: nothing was typed there, or the same number) stands for the setting itself, so an
// Apply with nothing typed changes nothing.
bool showsSetting(const FieldValue& f, double setting);
// The field's number, or `setting` when the field holds no number or still shows the setting.
double fieldOr(const FieldValue& f, double setting);
// Takes a changed field's number into `target` and says whether it did; a field whose text is
// no number keeps `target` and is noted in `report` under `name`.
bool takeField(const FieldValue& f, double& target, const char* name, FieldReport& report);
// "Not a number, the value is kept: Eye X, Pitch" or "" when every field was a number.
std::string fieldReportText(const FieldReport& report);

// ---- Parameters panel ------------------------------------------------------------------------

struct ParametersFields {
    FieldValue eyeEast, eyeNorth, eyeLevel;  // absolute east and north, level
    FieldValue bearing, pitch, aboveGround, fly;
    bool viewFields = false;                 // focal, far plane and exaggeration below were read
    FieldValue focal, farPlane, exag;
};

// What an OK or Apply of the Parameters panel changed.
struct ParametersResult {
    bool exagChanged = false;  // the shading must be computed again
};

// Eye = fields minus the model offset, bearing, pitch, the Fly frame as they are; the height
// above ground and the focal length only above 0; the far plane when 0 or beyond the focal
// length; the exaggeration only above 0 and when it differs. Fields that are no number keep
// their settings (noted in `report`), and so do fields that still show their settings.
ParametersResult applyParametersFields(const ParametersFields& f, double offsetEast, double offsetNorth,
                                       ViewSettings& s, int& resumeFrame, FieldReport& report);

// ---- Layers panel ----------------------------------------------------------------------------

// Grid spacing and contour interval only above 0.01; otherwise (no number, or the field still
// shows the setting) unchanged.
void applySpacing(const FieldValue& gridField, const FieldValue& contourField, ViewSettings& s);

// The colour-by boxes as they stand after a click, in the order aspect, height, layer, grey.
struct ColourByBoxes {
    bool aspect = false, height = false, layer = false, grey = false;
};
// The four colour-by flags act as one choice: with no box checked nothing is read; otherwise
// the boxes are taken, and a flag that was set is cleared when another box is checked too.
void chooseColourBy(const ColourByBoxes& boxes, DisplaySwitches& show);

// ---- Driving panel ---------------------------------------------------------------------------

struct DrivingFields {
    FieldValue aboveGround, looking, travel, radius, speed;
};
// "Take all five fields into the state"; the speed kept within +-10000 km/h.
void applyDrivingFields(const DrivingFields& f, ViewSettings& s, FieldReport& report);
