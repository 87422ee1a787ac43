// SPDX-License-Identifier: GPL-3.0-or-later
// The motions against a test clock: driving covers speed x wall time whatever the frame rate,
// pauses are capped, paths reflect at the extent, Spin and Rotate turn and circle as they
// should, the earthquake returns the eye exactly, and played flights follow their way points.
#include "tests/viewer/motion_fixture.h"

#include <cmath>
#include <cstdio>

#include "engine/view_compute.h"
#include "viewer/flight_file.h"

namespace {

// Each motion test loads a model, starts a motion, moves the fixture's clock and calls motionStep,
// then compares the eye and the bearings with values worked out by hand. load must come first,
// because it creates the viewer state the rest uses. Positions are compared in plan, without
// height, and bearings by the smaller angle between them, so that north causes no jump.
// FlightFixture adds a recorded file for playback, and the last tests interpolate way points
// without a viewer.
double planDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Bearing of the plan vector from `from` to `to`, degrees clockwise from north.
double bearingTo(Vec3 from, Vec3 to)
{
    // East goes in first and north second, which puts zero at north and counts clockwise. Due west
    // comes out as -90 and is returned as 270.
    double b = std::atan2(to.x - from.x, to.y - from.y) * kRadToDeg;
    return b < 0 ? b + 360 : b;
}

// The smaller angle between two bearings: 350 and 10 differ by 340, which is returned as 20.
double angleBetween(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 360);
    return d > 180 ? 360 - d : d;
}

}  // namespace

TEST_F(MotionFixture, DrivingCoversSpeedTimesWallTimeOnSmallAndLargeModelsAlike)
{
    // With the 2 ms gap below, a frame takes 10 ms on the small model and 120 ms on the large one,
    // yet both must cover the same distance.
    struct Row {
        int side;
        int64_t drawMs;  // a redraw of the larger model takes longer: fewer frames a second
    };
    for (Row r : {Row{100, 8}, Row{1000, 118}}) {
        SCOPED_TRACE(r.side);
        load(r.side, r.side);
        drawMs = r.drawMs;
        eyeAtCentre();
        v->settings.camera.bear = 0;
        v->settings.driveView = 0;
        v->settings.curveRadius = 0;
        // 36 km/h is 10 m/s, so the five seconds below cover 50 m.
        v->settings.driveSpeed = 36;
        Vec3 start = eye();
        startDriving(*v);
        EXPECT_TRUE(v->idleArmed);
        EXPECT_FALSE(run(2, 5000));
        EXPECT_NEAR(planDistance(eye(), start), 50, 5);
        EXPECT_NEAR(eye().x, start.x, 1e-6);  // straight north
        EXPECT_GT(eye().y, start.y);
    }
}

TEST_F(MotionFixture, AFramesShareOfTheClockIsCappedAfterAPause)
{
    load();
    eyeAtCentre();
    v->settings.driveSpeed = 36;
    startDriving(*v);
    Vec3 start = eye();
    // Uncapped, these five seconds would carry the eye 50 m in one step; the step may count
    // kMaxFrameMs at most.
    now += 5000;  // a modal box held the loop
    motionStep(*v);
    EXPECT_NEAR(planDistance(eye(), start), 10 * kMaxFrameMs * 0.001, 1e-9);
}

TEST_F(MotionFixture, APathLeavingTheExtentIsReflected)
{
    load();
    struct Row {
        double travel, east, north, turned;
    };
    const PlanExtent& e = v->settings.planExtent;
    double midE = 0.5 * (e.minEast + e.maxEast), midN = 0.5 * (e.minNorth + e.maxNorth);
    // East and west edges mirror the bearing to 360 - travel, so 200 becomes 160. North and south
    // edges mirror it to 180 - travel, so 30 becomes 150 and 300 becomes -120, that is 240.
    for (Row r : {Row{200, e.minEast - 1, midN, 160}, Row{90, e.maxEast + 1, midN, 270},
                  Row{180, midE, e.minNorth - 1, 0}, Row{30, midE, e.maxNorth + 1, 150},
                  Row{300, midE, e.maxNorth + 1, 240}}) {
        SCOPED_TRACE(r.travel);
        stopMotion(*v);
        v->settings.camera.eyeX = r.east;
        v->settings.camera.eyeY = r.north;
        v->settings.driveView = 0;
        v->settings.camera.bear = r.travel;
        // So slow that the step moves the eye by a few thousandths of a millimetre: it stays
        // outside the extent, and the bearing has to turn on this very step.
        v->settings.driveSpeed = 0.001;
        startDriving(*v);
        now += 10;
        motionStep(*v);
        EXPECT_NEAR(v->settings.bTravel, r.turned, 1e-3);
        EXPECT_NEAR(v->settings.camera.bear, r.turned, 1e-3);
    }
}

TEST_F(MotionFixture, SpinTurnsAQuarterDegreeAFrameOnTheSpot)
{
    load();
    v->settings.camera.bear = 10;
    Vec3 start = eye();
    startSpin(*v);
    EXPECT_TRUE(v->motion.spinning && v->motion.circling && v->motion.driving);
    for (int i = 0; i < 8; ++i) {
        now += 40;
        EXPECT_FALSE(motionStep(*v));
    }
    // Eight frames of 0.25 degrees on top of 10.
    EXPECT_NEAR(v->settings.camera.bear, 12, 1e-9);
    // Compared exactly, since spinning must not touch the position at all, not even by rounding.
    EXPECT_EQ(eye().x, start.x);
    EXPECT_EQ(eye().y, start.y);
    EXPECT_EQ(redraws, 8);
}

TEST_F(MotionFixture, RotateCirclesTheOriginAtItsRadiusLookingAtTheCentre)
{
    load();
    startRotate(*v);
    // Read after startRotate, which sets the radius. The check below also keeps the later division
    // by r harmless.
    double r = v->settings.curveRadius;
    ASSERT_GT(r, 1);
    EXPECT_TRUE(v->motion.circling && v->motion.driving && !v->motion.spinning);
    EXPECT_NEAR(planDistance(eye(), {}), r, 1e-9);
    Vec3 first = eye();
    for (int frame = 0; frame < 75; ++frame) {  // 3 s at 25 frames a second
        now += 40;
        ASSERT_FALSE(motionStep(*v));
        SCOPED_TRACE(frame);
        // Half a percent is allowed for drift over the 75 steps.
        EXPECT_NEAR(planDistance(eye(), {}), r, 0.005 * r);
        EXPECT_LT(angleBetween(v->settings.camera.bear, bearingTo(eye(), {})), 1.0);
    }
    // a full turn a minute (two above 100 km/h), clockwise seen from above
    double turned = bearingTo({}, eye()) - bearingTo({}, first);
    // Arc over radius: metres driven in 3 s divided by r is the angle in radians, here turned into
    // degrees.
    double expected = v->settings.driveSpeed *
                      kKmhToMetresPerSecond * 3 / r * kRadToDeg;
    // Adding 360 before fmod handles a path across north: from 355 to 13 the difference is -342,
    // which becomes 18.
    EXPECT_NEAR(std::fmod(turned + 360, 360), expected, 0.05);
    // In 3 s, one turn a minute makes 360 x 3 / 60 = 18 degrees, and a turn in two minutes makes
    // 9.
    EXPECT_TRUE(std::fabs(expected - 18) < 1e-3 || std::fabs(expected - 9) < 1e-3) << expected;
}

TEST_F(MotionFixture, RotateFindsTheRadiusTheOneStepAtATimeSearchFinds)
{
    load(80, 30);
    v->persp.clientWidth = 300;
    v->persp.clientHeight = 150;
    double found = rotateRadius(*v);

    // the search as first written: from each side grow by 2.5 % while a triangle is outside
    const ModelStore& st = v->store;
    double r = std::max(1.0, 0.625 * std::hypot(st.maximum[0] - st.minimum[0], st.maximum[1] - st.minimum[1]));
    // The radius carries over from side to side and never shrinks, so the result suits all four
    // views. Eighty steps of 2.5 % bound the growth at one side to about 7.2 times.
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < 80; ++i) {
            // West, north, east and south of the origin, each with the bearing that looks back at
            // it: from the west (-1, 0) that is 90.
            const double e[4] = {-1, 0, 1, 0}, n[4] = {0, 1, 0, -1}, b[4] = {90, 180, 270, 0};
            Camera c = v->settings.camera;
            c.eyeX = e[side] * r;
            c.eyeY = n[side] * r;
            double g = 0;
            int32_t search = 0;
            // Where the model has no ground at the origin, the middle of its height range stands
            // in.
            if (!GroundLevelAt(st, 0, 0, g, search)) g = 0.5 * (st.minimum[2] + st.maximum[2]);
            c.eyeZ = g + 0.3 * r;
            c.bear = b[side];
            c.pitch = overviewPitch(c.exag);
            ViewState view = v->view;
            // Half of the 300 x 150 client area set above. Both searches must judge the same
            // window, or their radii could not agree.
            view.semiWidth = 150;
            view.semiHeight = 75;
            if (!AnyTriangleOutside(v->store, c, view)) break;
            r *= 1.025;
        }
    }
    EXPECT_NEAR(found, r, 1e-9 * r);
    // The result must lie above the starting radius; otherwise the comparison above would pass
    // without a single growth step having been tested.
    EXPECT_GT(found, std::max(1.0, 0.625 * std::hypot(st.maximum[0] - st.minimum[0], st.maximum[1] - st.minimum[1])));
}

TEST_F(MotionFixture, RotateAtAnExaggerationBeyondTenThirdsLooksStraightDownWithoutNaN)
{
    load();
    // The pitch comes from a sine of 0.3 times the exaggeration. Here that is 1.2, for which asin
    // gives NaN unless the value is limited to 1 first.
    v->settings.camera.exag = 4;
    startRotate(*v);
    for (int i = 0; i < 5; ++i) {
        now += 40;
        motionStep(*v);
    }
    const Camera& c = v->settings.camera;
    EXPECT_EQ(c.pitch, -90);
    for (double x : {c.eyeX, c.eyeY, c.eyeZ, c.bear, c.pitch, v->settings.driveSpeed}) EXPECT_TRUE(std::isfinite(x));
    std::string logo, bmp;
    ViewFileTarget t{v->settings, logo, bmp, v->store.offsetEast, v->store.offsetNorth};
    FILE* f = fopen(work.file("v.uv1").c_str(), "w");
    ASSERT_NE(f, nullptr);
    writeViewFile(f, t);
    // Closing flushes the buffered text, so the read below sees the whole file.
    fclose(f);
    std::string saved = work.read("v.uv1");
    EXPECT_EQ(saved.find("nan"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("inf"), std::string::npos) << saved;
}

TEST_F(MotionFixture, OverviewPitchKeepsTheSineInRange)
{
    struct Row {
        double exag, pitch;
    };
    // The sine reaches 1 at an exaggeration of 10/3 and is held there beyond it. A negative
    // exaggeration is held at the other end, so -4 looks straight up.
    for (Row r : {Row{1, -std::asin(0.3) * kRadToDeg}, Row{10.0 / 3, -90}, Row{4, -90}, Row{-4, 90}, Row{0, 0}}) {
        SCOPED_TRACE(r.exag);
        EXPECT_NEAR(overviewPitch(r.exag), r.pitch, 1e-9);
    }
}

TEST_F(MotionFixture, StopKeepsTheViewBearingSoAStartAfterwardsLooksTheSameWay)
{
    load();
    v->settings.driveView = 30;
    v->settings.camera.bear = 100;
    stopMotion(*v);
    // The travel bearing is the view bearing less the driving view angle: 100 - 30.
    EXPECT_NEAR(v->settings.bTravel, 70, 1e-9);
    EXPECT_NEAR(v->settings.driveView, 30, 1e-9);
    // With no speed the step just rebuilds the view bearing from its two parts, 70 + 30, which
    // must give the old 100.
    v->settings.driveSpeed = 0;
    startDriving(*v);
    now += 40;
    motionStep(*v);
    EXPECT_NEAR(v->settings.camera.bear, 100, 1e-9);
    startSpin(*v);
    now += 40;
    motionStep(*v);
    EXPECT_NEAR(v->settings.camera.bear, 100.25, 1e-9);
}

TEST_F(MotionFixture, FastAndSlowFollowTheirRulesAndAreCapped)
{
    struct Row {
        double speed, fast, slow;
    };
    // Both buttons change the speed by 5. In the rows with high positive speeds a factor follows,
    // 1.25 for fast and 0.8 for slow: 98 + 5 = 103 gives 128.75, and 110 - 5 = 105 gives 84. The
    // sum is tested, not the old speed, so 98 already gets the factor when going faster.
    for (Row r : {Row{98, 128.75, 93}, Row{10, 15, 5}, Row{0, 5, -5}, Row{110, 143.75, 84},
                  Row{9000, kMaxDriveSpeed, 7196}, Row{-9998, -9993, -kMaxDriveSpeed}}) {
        SCOPED_TRACE(r.speed);
        EXPECT_NEAR(fastSpeed(r.speed), r.fast, 1e-9);
        EXPECT_NEAR(slowSpeed(r.speed), r.slow, 1e-9);
    }
}

TEST(DrivingRules, TheRadiusButtonsBendThePathThroughStraight)
{
    struct Row {
        double radius, left, right;
    };
    // A radius of 0 means straight, a positive one bends right and a negative one left. A press
    // scales by 1.2 or its inverse: left from 100 flattens to 120, left from -120 tightens to
    // -100. Flattening past 10000 becomes straight, as 8333.4 x 1.2 = 10000.08 does, and a press
    // from straight starts at 10000 on that side.
    for (Row r : {Row{100, 120, 83.33333333333334}, Row{9000, 0, 7500}, Row{0, -10000, 10000}, Row{-120, -100, -144},
                  Row{-9000, -7500, 0}, Row{8333.4, 0, 6944.5}}) {
        SCOPED_TRACE(r.radius);
        EXPECT_NEAR(radiusToLeft(r.radius), r.left, 1e-9);
        EXPECT_NEAR(radiusToRight(r.radius), r.right, 1e-9);
    }
}

TEST_F(MotionFixture, APositiveRadiusTurnsThePathRight)
{
    load();
    eyeAtCentre();
    v->settings.camera.bear = 0;
    v->settings.driveView = 0;
    v->settings.curveRadius = 100;
    v->settings.driveSpeed = 36;
    Vec3 start = eye();
    startDriving(*v);
    run(40, 2000);
    EXPECT_GT(eye().x, start.x);                            // bent east, off a northward start
    EXPECT_NEAR(v->settings.bTravel, 20 * kRadToDeg / 100, 0.5);  // 20 m along a 100 m radius
    // The circle's centre lies 100 m east of the start. The tight tolerance requires the steps to
    // follow the arc itself; short straight pieces would drift outwards.
    EXPECT_NEAR(planDistance(eye(), start + Vec3{100, 0, 0}), 100, 1e-6);
}

TEST_F(MotionFixture, SidewaysAndUpWhileDrivingWaitForTheNextStep)
{
    load();
    eyeAtCentre();
    v->settings.camera.bear = 0;
    v->settings.driveView = 0;
    // At zero speed, any movement of the eye comes from the steps under test.
    v->settings.driveSpeed = 0;
    startDriving(*v);
    Vec3 start = eye();
    stepEye(*v, EyeStep::Left);
    // A sideways step during a drive is only noted here; the next motionStep applies it.
    EXPECT_EQ(eye().x, start.x);
    EXPECT_TRUE(v->motion.lateralPending);
    stepEye(*v, EyeStep::Higher);
    double rise = v->settings.moveStep / v->settings.camera.exag;
    EXPECT_NEAR(eye().z, start.z + rise, 1e-9);  // shown at once
    now += 40;
    motionStep(*v);
    EXPECT_NEAR(eye().x, start.x - v->settings.moveStep, 1e-9);  // west of a northward path
    // The rise is already on view, so the step has to take it into the path without adding it to
    // the eye a second time.
    EXPECT_NEAR(eye().z, start.z + rise, 1e-9);                   // and taken once
    EXPECT_FALSE(v->motion.lateralPending || v->motion.heightPending);
}

TEST_F(MotionFixture, TheDrivingPanelsUpAndDownMoveThePathOrTheHeightAboveGround)
{
    load();
    eyeAtCentre();
    const double step = v->settings.moveStep / v->settings.camera.exag;
    v->settings.driveSpeed = 0;
    startDriving(*v);
    double z = eye().z;
    drivingHeightStep(*v, 1);
    EXPECT_NEAR(eye().z, z + 0.5 * step, 1e-9);  // half at once
    now += 40;
    motionStep(*v);
    // The half shown at once is part of the whole step, so the total is one step and not one and a
    // half.
    EXPECT_NEAR(eye().z, z + step, 1e-9);  // the path a whole step

    stopMotion(*v);
    v->motion.followTerrain = true;
    // Less than the half step a press takes off, so going down would end at -0.3 of a step and has
    // to stop at 0.
    v->settings.aboveGround = 0.2 * step;
    drivingHeightStep(*v, -1);
    EXPECT_EQ(v->settings.aboveGround, 0);  // never below the ground
    double ground;
    int32_t search = 0;
    ASSERT_TRUE(GroundLevelAt(v->store, eye().x, eye().y, ground, search));
    // While following the terrain without a running motion, the eye moves within the call; no
    // motionStep is needed.
    EXPECT_NEAR(eye().z, ground, 1e-9);
    drivingHeightStep(*v, 1);
    EXPECT_NEAR(v->settings.aboveGround, 0.5 * step, 1e-12);
    EXPECT_NEAR(eye().z, ground + 0.5 * step, 1e-9);
}

TEST_F(MotionFixture, TheFrameRateCountsTheLastThreeSteps)
{
    load();
    // Before any frame has been timed the rate is 0 rather than a division by zero.
    EXPECT_EQ(motionFrameRate(v->motion), 0);
    drawMs = 40;
    startSpin(*v);
    // With a gap of 0, only the 40 ms added by each redraw move the clock; without them this loop
    // would never end.
    run(0, 200);
    // Five frames are drawn in 200 ms but three are summed, 3 x 40. The expected rate is one above
    // the plain quotient 3000 / 120 = 25.
    EXPECT_EQ(v->motion.frameTimeSum, 120);
    EXPECT_EQ(motionFrameRate(v->motion), 26);
    resetDriving(*v);
    EXPECT_FALSE(motionRunning(*v));
    EXPECT_EQ(v->settings.driveSpeed, 20);
    EXPECT_EQ(v->settings.curveRadius, 0);
}

TEST_F(MotionFixture, TheEarthquakeShakesAndLeavesTheEyeExactlyWhereItWas)
{
    load();
    // Values with long fractions, so that undoing the shakes by adding and subtracting could leave
    // a rounding error. The exact comparisons below call for a stored copy.
    v->settings.camera.eyeX = 12.345678901;
    v->settings.camera.bear = 33.3;
    Camera before = v->settings.camera;
    int64_t started = now;
    double maxShift = 0;
    // Replaces the fixture's hook to measure the shift at each redraw, since earthquake runs to
    // its end inside one call and the eye is back in place when it returns.
    v->motionHooks.redraw = [&] {
        ++redraws;
        maxShift = std::max(maxShift, planDistance(eye(), {before.eyeX, before.eyeY, 0}));
    };
    earthquake(*v);
    EXPECT_EQ(v->settings.camera.eyeX, before.eyeX);
    EXPECT_EQ(v->settings.camera.eyeY, before.eyeY);
    EXPECT_EQ(v->settings.camera.eyeZ, before.eyeZ);
    EXPECT_NEAR(maxShift, 0.5 * v->settings.moveStep, 1e-9);
    EXPECT_GT(redraws, 40);
    EXPECT_LE(now - started, 2 * 6400);
}

TEST_F(MotionFixture, RecordingStopsAtAThousandPositions)
{
    load();
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(recordFlight(*v));
    // The refused record must leave the list as it was, at 1000 entries.
    EXPECT_FALSE(recordFlight(*v));
    EXPECT_EQ(v->flightRecords.size(), 1000u);
    EXPECT_TRUE(undoFlight(*v));
    EXPECT_EQ(v->flightRecords.size(), 999u);
}

// Five positions recorded along a line, saved, and the file played back.
struct FlightFixture : MotionFixture {
    std::vector<Vec3> places;
    // Returns void because the ASSERT macros need it; a failed one leaves this method but not the
    // test that called it.
    void recordFive()
    {
        load();
        Camera& c = v->settings.camera;
        for (int i = 0; i < 5; ++i) {
            c.eyeX = 10.0 * i;
            c.eyeY = 5.0 * i;
            c.eyeZ = 100 + i;
            // Gives 350, 355, 0, 5 and 10.
            c.bear = std::fmod(350 + 5 * i, 360);  // across north: the bearing turns the short way
            c.pitch = -i;
            places.push_back(eye());
            ASSERT_TRUE(recordFlight(*v));
        }
        ASSERT_TRUE(writeFlightFile(work.file("f.hf1"), v->flightRecords));
        // Moves the eye well away from the recorded line, so that later positions on it must come
        // from playback.
        c.eyeX = c.eyeY = -500;
    }
};

TEST_F(FlightFixture, FiveRecordsSaveAsFiveLinesAndPlayToTheLastRecord)
{
    recordFive();
    std::string text = work.read("f.hf1");
    std::vector<std::string> lines;
    // Counts a line only when a newline ends it, so five lines also means that the last one is
    // closed.
    for (size_t p = 0, q; (q = text.find('\n', p)) != std::string::npos; p = q + 1) lines.push_back(text.substr(p, q - p));
    ASSERT_EQ(lines.size(), 5u);
    char expected[160];
    // The fifth record, with the store's offsets added to east and north: the file does not hold
    // the model's local coordinates.
    snprintf(expected, sizeof expected, "%.3f,%.3f,104.000,10.000,-4.000,0.000", 40 + v->store.offsetEast,
             20 + v->store.offsetNorth);
    EXPECT_EQ(lines[4], expected);

    ASSERT_TRUE(startFlight(*v, work.file("f.hf1"), 0));
    EXPECT_TRUE(v->idleArmed);
    // half way between the second and the third way point after 1.5 s (10 ms look-ahead)
    run(0, 0);
    // The loop checks the time before adding its gap, so 1490 ms in steps of 50 ends at exactly
    // 1500 ms.
    EXPECT_FALSE(run(50, 1490));
    EXPECT_NEAR(eye().x, 15, 0.2);
    EXPECT_NEAR(eye().z, 101.5, 0.02);
    EXPECT_EQ(v->motion.playedFrame, 1);
    EXPECT_TRUE(run(50, 10000));
    EXPECT_NEAR(eye().x, places[4].x, 1e-3);
    EXPECT_NEAR(eye().y, places[4].y, 1e-3);
    EXPECT_NEAR(eye().z, places[4].z, 1e-3);
    EXPECT_NEAR(v->settings.camera.bear, 10, 1e-9);
    EXPECT_NEAR(v->settings.camera.pitch, -4, 1e-9);
    EXPECT_FALSE(motionRunning(*v));
    // A flight played to its end leaves nothing to resume, so the next start is at the beginning.
    EXPECT_EQ(v->motion.resumeFrame, 0);
}

TEST_F(FlightFixture, TheBearingTurnsTheShortWayAcrossNorth)
{
    recordFive();
    ASSERT_TRUE(startFlight(*v, work.file("f.hf1"), 0));
    // Forty steps of 100 ms cover the whole four seconds. A turn the long way round would pass
    // through south and fail the check.
    for (int i = 0; i < 40; ++i) {
        now += 100;
        motionStep(*v);
        double b = v->settings.camera.bear;
        EXPECT_TRUE(b >= 349.9 || b <= 10.1) << b;
    }
}

TEST_F(FlightFixture, StopRemembersTheFrameAndContinueResumesThere)
{
    recordFive();
    ASSERT_TRUE(startFlight(*v, work.file("f.hf1"), 0));
    run(50, 2500);
    stopMotion(*v);
    EXPECT_FALSE(motionRunning(*v));
    ASSERT_EQ(v->motion.resumeFrame, 2);
    Vec3 stopped = eye();
    now += 10000;  // the eye stays while stopped
    // A step with no motion running reports finished and leaves the eye alone, however much time
    // has passed.
    EXPECT_TRUE(motionStep(*v));
    EXPECT_EQ(eye().x, stopped.x);

    ASSERT_TRUE(startFlight(*v, work.file("f.hf1"), v->motion.resumeFrame));
    now += 1;
    motionStep(*v);
    // Resuming starts at the remembered way point, x = 20, and not at the place where the eye
    // stopped, near 25.
    EXPECT_NEAR(eye().x, places[2].x, 0.2);
    EXPECT_NEAR(eye().y, places[2].y, 0.1);
    EXPECT_TRUE(run(50, 5000));
    EXPECT_NEAR(eye().x, places[4].x, 1e-3);
}

TEST_F(FlightFixture, RepeatStartsAgainAtTheFirstWayPoint)
{
    recordFive();
    v->motion.repeatFlight = true;
    ASSERT_TRUE(startFlight(*v, work.file("f.hf1"), 0));
    // Five way points make a lap of 4 s, so 4.2 s ends 0.2 s into the second lap, at x = 2. A
    // repeating flight does not report its end.
    EXPECT_FALSE(run(50, 4200));
    EXPECT_TRUE(motionRunning(*v));
    EXPECT_NEAR(eye().x, places[0].x + 2, 0.3);  // 0.2 s into the first leg again
    EXPECT_EQ(v->motion.playedFrame, 0);
}

TEST_F(FlightFixture, AFlightFileThatCannotBeReadOrHoldsNoWayPointChangesNothing)
{
    recordFive();
    // The second line does hold numbers, but too few for a way point.
    work.write("empty.hf1", "no numbers here\n1,2\n");
    Camera before = v->settings.camera;
    struct Row {
        const char* file;
        const char* message;
    };
    // For the missing file just its path is checked, as the second text is empty.
    for (Row r : {Row{"empty.hf1", ": no way point in the flight file"}, Row{"missing.hf1", ""}}) {
        SCOPED_TRACE(r.file);
        clearRecordedMessages();
        EXPECT_FALSE(startFlight(*v, work.file(r.file), 0));
        ASSERT_EQ(recordedMessages().size(), 1u);
        EXPECT_NE(recordedMessages()[0].text.find(work.file(r.file) + r.message), std::string::npos)
            << recordedMessages()[0].text;
        EXPECT_FALSE(motionRunning(*v));
        EXPECT_TRUE(SameCamera(v->settings.camera, before));
        EXPECT_EQ(v->flightRecords.size(), 5u);
    }
}

// A flight file with a bearing of 5e43 once kept the turn between two way points in a loop of
// 360-degree steps for ever; a tiny negative one came out as 360.
TEST(FlightPlayback, HugeAndEndlessBearingsTurnAtOnce)
{
    struct Row {
        double first, second;
    };
    // Taking 360 from a double near 5e43 does not change it, so stepwise reduction would never
    // end. Infinity has no remainder, and -1e-105 + 360 rounds to 360 itself, which the range
    // excludes.
    for (Row r : {Row{5.0666e43, 20}, Row{-3e300, 20}, Row{1e308, 20}, Row{double(INFINITY), 20},
                  Row{-1e-105, -1e-105}}) {
        SCOPED_TRACE(r.first);
        std::vector<FlightRecord> w{{0, 0, 10, r.first, 0}, {10, 0, 10, r.second, 0}};
        FlightRecord f = flightFrameAt(w, 0.5);
        EXPECT_TRUE(std::isfinite(f.bear));
        EXPECT_GE(f.bear, 0);
        EXPECT_LT(f.bear, 360);
    }
}

TEST(FlightPlayback, FramesAreInterpolatedOneWayPointASecond)
{
    std::vector<FlightRecord> w{{0, 0, 10, 350, 0}, {10, 20, 30, 10, -10}, {20, 0, 10, 10, 0}};
    struct Row {
        double seconds, east, north, level, bear, pitch;
    };
    // Between 350 and 10 the bearing runs through north: 355 after a quarter second, 0 after half.
    // Times before the first way point or after the last hold that way point.
    for (Row r : {Row{0, 0, 0, 10, 350, 0}, Row{-1, 0, 0, 10, 350, 0}, Row{0.5, 5, 10, 20, 0, -5},
                  Row{0.25, 2.5, 5, 15, 355, -2.5}, Row{1.5, 15, 10, 20, 10, -5}, Row{2, 20, 0, 10, 10, 0},
                  Row{7, 20, 0, 10, 10, 0}}) {
        SCOPED_TRACE(r.seconds);
        FlightRecord f = flightFrameAt(w, r.seconds);
        EXPECT_NEAR(f.east, r.east, 1e-9);
        EXPECT_NEAR(f.north, r.north, 1e-9);
        EXPECT_NEAR(f.level, r.level, 1e-9);
        EXPECT_NEAR(f.bear, r.bear, 1e-9);
        EXPECT_NEAR(f.pitch, r.pitch, 1e-9);
    }
}
