// SPDX-License-Identifier: GPL-3.0-or-later
// The panels' field rules without a window: how numbers are shown and read, what the
// Parameters, Layers and Driving panels take back into the settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "viewer/motion.h"
#include "viewer/panel_fields.h"

// The shown range includes its lower end and excludes its upper one: -99999999 still has a text,
// 99999999 does not. NaN and infinity fall under the same "invalid" text, so a field never shows a
// number that cannot be typed back.
TEST(PanelFields, NumbersShowWithThreeDecimalsInsideTheirRangeElseInvalid)
{
    struct Row {
        double value;
        const char* text;
    };
    const Row rows[] = {
        {0, "0.000"},
        {1234.5678, "1234.568"},
        {-5, "-5.000"},
        {-99999999, "-99999999.000"},          // the lowest shown
        {-99999999.001, "invalid"},
        {99999998.9994, "99999998.999"},
        {99999999, "invalid"},                 // the range ends below it
        {1e9, "invalid"},
        {std::numeric_limits<double>::quiet_NaN(), "invalid"},
        {std::numeric_limits<double>::infinity(), "invalid"},
    };
    for (const Row& r : rows) EXPECT_EQ(numberFieldText(r.value), r.text) << r.value;
    EXPECT_EQ(integerFieldText(-17), "-17");
}

// A text with a valid start but a foreign tail is refused whole. "12abc" must not read as 12,
// because the panel would then store a value the user did not enter.
TEST(PanelFields, ATextIsANumberOnlyWhenAllOfItIsOne)
{
    struct Row {
        const char* text;
        // When present is false the value column is just a filler, and the loop below does not
        // compare it.
        bool present;
        double value;
    };
    const Row rows[] = {
        {"12.5", true, 12.5},
        {"  -3e2 ", true, -300},
        {"+.5", true, 0.5},
        {"0", true, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"invalid", false, 0},  // what a field shows for a number out of range
        {"1,5", false, 0},      // a decimal comma would silently read as 1
        {"12abc", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1e999", false, 0},
        {"--1", false, 0},
    };
    for (const Row& r : rows) {
        FieldValue f = readNumberField(r.text);
        EXPECT_EQ(f.present, r.present) << '"' << r.text << '"';
        if (r.present) EXPECT_DOUBLE_EQ(f.value, r.value) << r.text;
    }
    // 78 blanks and the digit make exactly 79 characters. One blank more pushes the digit out, so
    // what is left to read is blank and counts as no number.
    EXPECT_TRUE(readNumberField(std::string(78, ' ') + "7").present);   // within the 79 characters read
    EXPECT_FALSE(readNumberField(std::string(79, ' ') + "7").present);  // beyond them
    // An integer field refuses a fraction rather than cutting "4.2" to 4. It also refuses
    // 99999999999, which is above 2147483647 and would not fit a 32-bit int.
    EXPECT_EQ(readIntegerField("42").value, 42);
    EXPECT_FALSE(readIntegerField("4.2").present);
    EXPECT_FALSE(readIntegerField("99999999999").present);
}

namespace {

FieldValue number(double v) { return {v, true}; }
// Default construction must leave present false, since this stands for a field whose text was not
// a number.
const FieldValue kNoNumber{};

}  // namespace

// Two rules meet here. The eye, bearing and pitch are taken as they come, while focal length, far
// plane, vertical scale and height above ground are each checked first and keep the old setting
// when the new value is unusable.
TEST(PanelFields, ParametersTakeTheEyeAsGivenAndGuardTheViewSettings)
{
    struct Row {
        const char* what;
        FieldValue focal, farPlane, exag, aboveGround;
        double wantFocal, wantFar, wantExag, wantAbove;
        // True only when the stored scale really differs afterwards: 2 to 3 counts, while 2 to 2
        // and a refused 0 do not.
        bool exagChanged;
    };
    // starting from focal 0.4, far plane 500, exaggeration 2, height above ground 5
    const Row rows[] = {
        {"all taken", number(0.5), number(800), number(3), number(7), 0.5, 800, 3, 7, true},
        {"vertical scale 0 keeps it", number(0.4), number(500), number(0), number(5), 0.4, 500, 2, 5, false},
        {"the same scale is no change", number(0.4), number(500), number(2), number(5), 0.4, 500, 2, 5, false},
        {"negative guarded values", number(-1), number(-3), number(-2), number(-4), 0.4, 500, 2, 5, false},
        {"far plane below the focal length", number(0.4), number(0.3), number(2), number(5), 0.4, 500, 2, 5, false},
        {"far plane 0 switches it off", number(0.4), number(0), number(2), number(5), 0.4, 0, 2, 5, false},
        {"far plane against the new focal", number(10), number(8), number(2), number(5), 10, 500, 2, 5, false},
        {"no numbers at all", kNoNumber, kNoNumber, kNoNumber, kNoNumber, 0.4, 500, 2, 5, false},
    };
    for (const Row& r : rows) {
        // The settings are rebuilt for each row, otherwise a focal length taken by one row would
        // change what the next one starts from.
        ViewSettings s;
        s.camera.focal = 0.4;
        s.camera.farPlane = 500;
        s.camera.exag = 2;
        s.aboveGround = 5;
        ParametersFields f;
        f.eyeEast = number(1000);
        f.eyeNorth = number(2000);
        f.eyeLevel = number(50);
        f.bearing = number(90);
        f.pitch = number(-5);
        f.fly = number(3);
        f.viewFields = true;
        f.focal = r.focal;
        f.farPlane = r.farPlane;
        f.exag = r.exag;
        f.aboveGround = r.aboveGround;
        // Receives the fly field: it starts at 0 and is expected to be 3 after the call.
        int resume = 0;
        FieldReport report;
        ParametersResult res = applyParametersFields(f, 900, 1500, s, resume, report);
        EXPECT_DOUBLE_EQ(s.camera.focal, r.wantFocal) << r.what;
        EXPECT_DOUBLE_EQ(s.camera.farPlane, r.wantFar) << r.what;
        EXPECT_DOUBLE_EQ(s.camera.exag, r.wantExag) << r.what;
        EXPECT_DOUBLE_EQ(s.aboveGround, r.wantAbove) << r.what;
        EXPECT_EQ(res.exagChanged, r.exagChanged) << r.what;
        // the eye is absolute in the fields, relative to the model offset in the store
        EXPECT_DOUBLE_EQ(s.camera.eyeX, 100) << r.what;
        EXPECT_DOUBLE_EQ(s.camera.eyeY, 500) << r.what;
        EXPECT_DOUBLE_EQ(s.camera.eyeZ, 50) << r.what;
        EXPECT_DOUBLE_EQ(s.camera.bear, 90) << r.what;
        EXPECT_DOUBLE_EQ(s.camera.pitch, -5) << r.what;
        EXPECT_EQ(resume, 3) << r.what;
        EXPECT_TRUE(report.notNumbers.empty()) << r.what;  // the guarded fields need no message
    }
}

// A missing number affects its own field alone. Bearing 45 is still stored beside the refused
// pitch, and the message lists the refused fields by their label, joined with commas.
TEST(PanelFields, AnEyeFieldWithoutANumberKeepsTheEyeAndIsNamed)
{
    ViewSettings s;
    s.camera.eyeX = 12;
    s.camera.eyeY = 34;
    s.camera.pitch = -7;
    ParametersFields f;
    f.eyeEast = kNoNumber;       // "invalid" after a number out of range
    // 1534 less the offset 1500 is 34, the value already stored, so this field leaves the eye
    // where it was.
    f.eyeNorth = number(1534);
    f.eyeLevel = number(9);
    f.bearing = number(45);
    f.pitch = kNoNumber;
    f.fly = number(0);
    // Starts away from 0 so that a fly field of 0 is seen to be stored and not mistaken for an
    // empty one.
    int resume = 4;
    FieldReport report;
    applyParametersFields(f, 1000, 1500, s, resume, report);
    EXPECT_DOUBLE_EQ(s.camera.eyeX, 12);
    EXPECT_DOUBLE_EQ(s.camera.eyeY, 34);
    EXPECT_DOUBLE_EQ(s.camera.pitch, -7);
    EXPECT_DOUBLE_EQ(s.camera.bear, 45);
    EXPECT_EQ(resume, 0);
    EXPECT_EQ(fieldReportText(report), "Not a number, the value is kept: Eye X, Pitch");
    // With nothing to report the text is empty.
    EXPECT_EQ(fieldReportText(FieldReport{}), "");
}

// The number read is compared with what the setting would show. If they agree, the full setting is
// kept, so applying a panel that nobody edited does not round the stored values to three decimals.
TEST(PanelFields, AFieldStillShowingItsSettingStandsForTheSettingItself)
{
    struct Row {
        const char* text;  // read from the field
        // The "-22.912" row shows the other side: it differs from the shown "-22.911", so the
        // typed number replaces the setting.
        double setting, want;
    };
    const Row rows[] = {
        {"-22.911", -22.911061627634545, -22.911061627634545},  // as filled: not rounded
        {" -22.9110 ", -22.911061627634545, -22.911061627634545},  // the same number typed
        {"-22.912", -22.911061627634545, -22.912},
        {"0.000", 0.0004, 0.0004},
        {"0", 0.0005, 0},          // "%.3f" shows 0.001 there
        {"invalid", 1e9, 1e9},     // no number: kept
        {"1e9", 1e9, 1e9},
        {"99999999", 1e9, 99999999},
    };
    // Compared with EXPECT_EQ because the setting must come back bit for bit, where
    // EXPECT_DOUBLE_EQ would let a few last digits drift.
    for (const Row& r : rows) EXPECT_EQ(fieldOr(readNumberField(r.text), r.setting), r.want) << r.text;

    // an eye far from the model origin comes back exactly, though east - offset + offset does not
    ViewSettings s;
    s.camera.eyeX = 0.1;
    s.camera.eyeY = -147.30000000001;
    s.camera.pitch = -22.911061627634545;
    // Large offsets use up most of the digits of a double: near 2345060 neighbouring values lie
    // about 5e-10 apart, so 0.1 added and subtracted again is no longer exactly 0.1.
    const double offsetEast = 2345060, offsetNorth = 6789147.5;
    ParametersFields f;
    // Filled as the panel would be: absolute eye, then three decimals. 0.1 becomes "2345060.100",
    // and applying it has to lead back to the untouched 0.1.
    f.eyeEast = readNumberField(numberFieldText(s.camera.eyeX + offsetEast));
    f.eyeNorth = readNumberField(numberFieldText(s.camera.eyeY + offsetNorth));
    f.eyeLevel = readNumberField(numberFieldText(s.camera.eyeZ));
    f.pitch = readNumberField("-22.911");
    f.bearing = number(30);
    f.fly = number(0);
    int resume = 0;
    FieldReport report;
    applyParametersFields(f, offsetEast, offsetNorth, s, resume, report);
    EXPECT_EQ(s.camera.eyeX, 0.1);
    EXPECT_EQ(s.camera.eyeY, -147.30000000001);
    EXPECT_EQ(s.camera.pitch, -22.911061627634545);
    EXPECT_EQ(s.camera.bear, 30);
}

// The rows fit 3000 / sum + 1 in whole numbers: a sum of 120 gives 25 + 1 = 26, and 4000 gives 0 +
// 1. A sum of 0 shows 0, which also avoids dividing by it.
TEST(PanelFields, FramesShowTheRateOfTheLastThreeSteps)
{
    struct Row {
        int sum, shown;
    };
    for (Row r : {Row{0, 0}, Row{1, 3001}, Row{120, 26}, Row{4000, 1}}) {
        MotionFlags m;
        m.frameTimeSum = r.sum;
        EXPECT_EQ(motionFrameRate(m), r.shown) << r.sum;
    }
}

// Grid and contour spacing are judged separately, so a refused one does not hold back the other:
// in the third row 0.011 is taken for the grid while the contour keeps 1.
TEST(PanelFields, SpacingsBelowOneHundredthAreIgnored)
{
    struct Row {
        FieldValue grid, contour;
        double wantGrid, wantContour;
    };
    const Row rows[] = {
        {number(25), number(2.5), 25, 2.5},
        {number(0.005), number(0.01), 10, 1},   // 0.01 itself is not above the limit
        {number(0.011), number(-1), 0.011, 1},
        {kNoNumber, kNoNumber, 10, 1},
    };
    for (const Row& r : rows) {
        ViewSettings s;
        s.gspace = 10;
        s.cspace = 1;
        applySpacing(r.grid, r.contour, s);
        EXPECT_DOUBLE_EQ(s.gspace, r.wantGrid);
        EXPECT_DOUBLE_EQ(s.cspace, r.wantContour);
    }
}

// With several boxes checked, the one that was not on before wins. In the first row layers were on
// and heights has just been checked beside it, so heights is left as the single choice.
TEST(PanelFields, ColourByBoxesActAsOneChoice)
{
    struct Row {
        const char* what;
        DisplaySwitches before;
        ColourByBoxes boxes;
        bool aspect, height, layer, grey;
    };
    DisplaySwitches layer;
    // Aspect is on by default and has to be cleared, or this starting state would hold two choices
    // at once.
    layer.aspect = false;
    layer.layer = true;
    DisplaySwitches aspect;  // the default
    const Row rows[] = {
        {"heights over layers", layer, {false, true, true, false}, false, true, false, false},
        {"heights alone (radio group)", layer, {false, true, false, false}, false, true, false, false},
        {"grey over aspect", aspect, {true, false, false, true}, false, false, false, true},
        {"the same box again", aspect, {true, false, false, false}, true, false, false, false},
        {"none checked: nothing read", layer, {false, false, false, false}, false, false, true, false},
    };
    for (const Row& r : rows) {
        // Works on a copy, because two or more rows share the same starting switches.
        DisplaySwitches s = r.before;
        chooseColourBy(r.boxes, s);
        EXPECT_EQ(s.aspect, r.aspect) << r.what;
        EXPECT_EQ(s.height, r.height) << r.what;
        EXPECT_EQ(s.layer, r.layer) << r.what;
        EXPECT_EQ(s.grey, r.grey) << r.what;
    }
}

// The radius steps by a factor of 1.2: left from 100 gives 120, and from -120 gives -100. Beyond
// 10000 it becomes 0, which is straight, and the next step enters the other side at 10000 with the
// opposite sign.
TEST(PanelFields, DrivingRadiusAndSpeedButtons)
{
    struct Row {
        const char* what;
        // Radius and speed rules share one signature, so a single table can drive the four
        // functions.
        double (*rule)(double);
        double from, to;
    };
    const Row rows[] = {
        {"<< from 100", radiusToLeft, 100, 120},
        {"<< from 9000 goes straight", radiusToLeft, 9000, 0},
        {"<< from 0", radiusToLeft, 0, -10000},
        {"<< from -120", radiusToLeft, -120, -100},
        {">> from -100", radiusToRight, -100, -120},
        {">> from -9000 goes straight", radiusToRight, -9000, 0},
        {">> from 0", radiusToRight, 0, 10000},
        {">> from 120", radiusToRight, 120, 100},
        {"Fast from 98", fastSpeed, 98, 128.75},
        {"Fast from 10", fastSpeed, 10, 15},
        {"Slow from 10", slowSpeed, 10, 5},
        {"Slow from 0 drives backwards", slowSpeed, 0, -5},
        {"Slow from 130", slowSpeed, 130, 100},
        {"Fast stops at the cap", fastSpeed, 9999, 10000},
        {"Slow stops at the cap", slowSpeed, -9999, -10000},
    };
    for (const Row& r : rows) EXPECT_NEAR(r.rule(r.from), r.to, 1e-9) << r.what;
}

TEST(PanelFields, DrivingFieldsTakenAsTheyAreExceptWhereNoNumber)
{
    ViewSettings s;
    s.driveView = 15;
    // Given in the order of the record: height above ground, looking, travel, curve radius and
    // speed. The speed of 1e6 is above the limit and is stored as kMaxDriveSpeed.
    DrivingFields f{number(3), kNoNumber, number(200), number(-50), number(1e6)};
    FieldReport report;
    applyDrivingFields(f, s, report);
    EXPECT_DOUBLE_EQ(s.aboveGround, 3);
    EXPECT_DOUBLE_EQ(s.driveView, 15);
    EXPECT_DOUBLE_EQ(s.bTravel, 200);
    EXPECT_DOUBLE_EQ(s.curveRadius, -50);
    EXPECT_DOUBLE_EQ(s.driveSpeed, kMaxDriveSpeed);
    EXPECT_EQ(fieldReportText(report), "Not a number, the value is kept: Looking");
}

// The step is moveStep / 2 divided by the exaggeration. With moveStep 2 and exaggeration 2 that is
// 0.5, so 5 becomes 5.5; 0.2 less a step of 1 would be -0.8 and stops at 0.
TEST(PanelFields, UpAndDownMoveTheHeightAboveGroundByHalfAStep)
{
    struct Row {
        double above, exag;
        int direction;
        double want;
    };
    const Row rows[] = {
        {5, 2, 1, 5.5},
        {0.2, 1, -1, 0},  // never below the ground
        {5, 0, -1, 4},    // no exaggeration counts as 1
    };
    for (const Row& r : rows) {
        ViewerState v;
        v.motion.followTerrain = true;
        v.motion.driving = true;  // the path takes the new height at its next step
        v.settings.moveStep = 2;
        v.settings.camera.exag = r.exag;
        v.settings.aboveGround = r.above;
        drivingHeightStep(v, r.direction);
        EXPECT_DOUBLE_EQ(v.settings.aboveGround, r.want) << r.above << " " << r.direction;
        // The new height is marked as pending even when it was held at the ground.
        EXPECT_TRUE(v.motion.heightPending);
    }
}
