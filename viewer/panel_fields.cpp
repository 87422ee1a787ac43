// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/panel_fields.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/decimal.h"
#include "viewer/motion.h"

namespace {

// Turns settings into panel text and panel text back into settings. Text is trimmed, read into a
// FieldValue that knows whether it held a number, and compared with what the setting shows, so an
// untouched field does not overwrite the setting with its displayed form. The apply functions do
// this per panel, either reporting fields without a number or leaving guarded ones as they were.
// The colour boxes follow their own rule, by which a newly checked box displaces the earlier one.
constexpr double kMinSpacing = 0.01;

// The field's text without blanks at either end, at most kFieldChars characters of it.
std::string trimmed(const std::string& text)
{
    // The cut comes before the trimming, so leading blanks use up part of the allowed length.
    std::string t = text.substr(0, kFieldChars);
    size_t a = t.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    size_t b = t.find_last_not_of(" \t");
    return t.substr(a, b - a + 1);
}

// NaN fails both comparisons, so it counts as not shown and its field reads "invalid".
bool shownInField(double value) { return value >= kLowestShown && value < kHighestShown; }

double clampSpeed(double v) { return std::clamp(v, -kMaxDriveSpeed, kMaxDriveSpeed); }

}  // namespace

std::string numberFieldText(double value)
{
    if (!shownInField(value)) return "invalid";
    return fieldDecimalText(value);
}

std::string integerFieldText(long value)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%ld", value);
    return buf;
}

FieldValue readNumberField(const std::string& text)
{
    std::string t = trimmed(text);
    if (t.empty()) return {};
    // decimal numbers only: strtod would also take hexadecimal, "inf" and "nan"
    if (t.find_first_not_of("0123456789+-.eE") != std::string::npos) return {};
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The end test refuses text that starts as a number but goes on, such as "1-2", where strtod
    // stops after the 1; "1e400" is refused as out of range.
    if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return {};
    return {v, true};
}

FieldValue readIntegerField(const std::string& text)
{
    std::string t = trimmed(text);
    if (t.empty() || t.find_first_not_of("0123456789+-") != std::string::npos) return {};
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    // The explicit limits matter where long has 64 bits: 2147483648 is refused on every platform.
    if (end != t.c_str() + t.size() || errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L) return {};
    return {double(v), true};
}

bool showsSetting(const FieldValue& f, double setting)
{
    // A setting outside the displayable range never counts as shown, so a number typed over
    // "invalid" is taken.
    return f.present && shownInField(setting) && readsAsShown(f.value, setting);
}

double fieldOr(const FieldValue& f, double setting)
{
    return f.present && !showsSetting(f, setting) ? f.value : setting;
}

// True only when target was written. False covers both an unreadable field, which is added to the
// report, and one that still shows the setting.
bool takeField(const FieldValue& f, double& target, const char* name, FieldReport& report)
{
    if (!f.present) {
        report.notNumbers.push_back(name);
        return false;
    }
    if (showsSetting(f, target)) return false;
    target = f.value;
    return true;
}

std::string fieldReportText(const FieldReport& report)
{
    if (report.notNumbers.empty()) return std::string();
    std::string text = "Not a number, the value is kept: ";
    for (size_t i = 0; i < report.notNumbers.size(); ++i) {
        if (i) text += ", ";
        text += report.notNumbers[i];
    }
    return text;
}

ParametersResult applyParametersFields(const ParametersFields& f, double offsetEast, double offsetNorth,
                                       ViewSettings& s, int& resumeFrame, FieldReport& report)
{
    Camera& c = s.camera;
    double east = c.eyeX + offsetEast, north = c.eyeY + offsetNorth;
    // only a changed field moves the eye: adding and taking off the offset is not exact
    if (takeField(f.eyeEast, east, "Eye X", report)) c.eyeX = east - offsetEast;
    if (takeField(f.eyeNorth, north, "Eye Y", report)) c.eyeY = north - offsetNorth;
    takeField(f.eyeLevel, c.eyeZ, "Eye Z", report);
    takeField(f.pitch, c.pitch, "Pitch", report);
    takeField(f.bearing, c.bear, "Bearing", report);
    double fly = resumeFrame;
    takeField(f.fly, fly, "Fly", report);
    // Clamped before the conversion, because turning a double beyond the int range into an int is
    // undefined: 3e9 becomes 2147483647.
    resumeFrame = int(std::clamp(fly, -2147483648.0, 2147483647.0));
    // the guarded fields: a value outside the guard, or no number, leaves the setting as it is
    if (f.aboveGround.value > 0) s.aboveGround = fieldOr(f.aboveGround, s.aboveGround);
    ParametersResult r;
    if (!f.viewFields) return r;
    if (f.focal.value > 0) c.focal = fieldOr(f.focal, c.focal);
    // Compared with the focal length just applied, so the order of these two lines matters: with a
    // focal of 50 a far plane of 40 is refused, while 0 passes.
    if (f.farPlane.value == 0 || f.farPlane.value > c.focal) c.farPlane = fieldOr(f.farPlane, c.farPlane);
    if (f.exag.value > 0) {
        double exag = fieldOr(f.exag, c.exag);
        r.exagChanged = exag != c.exag;
        c.exag = exag;
    }
    return r;
}

void applySpacing(const FieldValue& gridField, const FieldValue& contourField, ViewSettings& s)
{
    if (gridField.value > kMinSpacing) s.gspace = fieldOr(gridField, s.gspace);
    if (contourField.value > kMinSpacing) s.cspace = fieldOr(contourField, s.cspace);
}

void chooseColourBy(const ColourByBoxes& boxes, DisplaySwitches& show)
{
    // The two arrays pair up by index and must list the four choices in the same order.
    bool ColourByBoxes::*box[] = {&ColourByBoxes::aspect, &ColourByBoxes::height, &ColourByBoxes::layer,
                                  &ColourByBoxes::grey};
    bool DisplaySwitches::*flag[] = {&DisplaySwitches::aspect, &DisplaySwitches::height, &DisplaySwitches::layer,
                                     &DisplaySwitches::grey};
    int checked = 0;
    for (auto b : box) checked += boxes.*b;
    if (checked == 0) return;  // a click that left none checked is undone by the refill
    // Saved before the flags are overwritten, since the last loop needs to know which choice was
    // on before the click.
    bool was[4];
    for (int i = 0; i < 4; ++i) was[i] = show.*flag[i];
    for (int i = 0; i < 4; ++i) show.*flag[i] = boxes.*box[i];
    for (int i = 0; i < 4; ++i) {
        if (!was[i]) continue;
        bool other = false;
        for (int j = 0; j < 4; ++j) other |= j != i && boxes.*box[j];
        // With aspect on and height newly checked, both boxes are set; aspect was on and another
        // box is checked, so aspect goes off and height remains.
        if (other) show.*flag[i] = false;
    }
}

void applyDrivingFields(const DrivingFields& f, ViewSettings& s, FieldReport& report)
{
    takeField(f.aboveGround, s.aboveGround, "Height above Ground", report);
    takeField(f.looking, s.driveView, "Looking", report);
    takeField(f.travel, s.bTravel, "Travel Direction", report);
    takeField(f.radius, s.curveRadius, "Radius of Curvature", report);
    // Read into a local so that the limit also applies when the field is unchanged or unreadable.
    double speed = s.driveSpeed;
    takeField(f.speed, speed, "Speedometer", report);
    s.driveSpeed = clampSpeed(speed);
}
