// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse aiming, the wheel, arrow keys, dropped files and the plan window's clicks, delivered as
// real window events.
#include "tests/viewer_windows/windows_fixture.h"

#include <cmath>

#include "platform/gui/accelerators.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/motion_commands.h"

namespace {

// Gives the unsigned angle between two bearings, 0 to 180, so that a pair on either side of north
// compares as close. For a = 10 and b = 350, -340 + 540 is 200, and less 180 that leaves 20. The
// 540 is a half turn plus a full one: it keeps the fmod argument positive for bearings within 0 to
// 360.
double bearingDifference(double a, double b)
{
    double d = std::fmod(a - b + 540.0, 360.0) - 180.0;
    return std::fabs(d);
}

}  // namespace

TEST_F(ViewerWindows, PixelAnglesOfTheCentrePixelAreTheViewsOwn)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    // Odd sizes give the window a true middle pixel: with 101 by 81, pixel 50,40 has 50 columns
    // and 40 rows on each side. With even sizes the exact comparison below would be off by half a
    // pixel.
    v->persp.clientWidth = 101;
    v->persp.clientHeight = 81;
    struct Row {
        double pitch, bear;
    };
    for (Row r : {Row{0, 0}, Row{-20, 45}, Row{30, 300}, Row{-89, 170}}) {
        double p, b;
        pixelAngles(*v, r.pitch, r.bear, 50, 40, p, b);
        EXPECT_NEAR(p, r.pitch, 1e-9);
        EXPECT_NEAR(bearingDifference(b, r.bear), 0, 1e-9);
        // right of the centre turns clockwise, above it looks higher
        pixelAngles(*v, r.pitch, r.bear, 80, 40, p, b);
        // Adding 360 before the fmod keeps a turn through north positive: from 350 to 10 gives 20.
        // A turn to the left by 10 would come out as 350 and fail the upper bound of 90.
        double right = std::fmod(b - r.bear + 360, 360);
        EXPECT_GT(right, 0);
        EXPECT_LT(right, 90);
        pixelAngles(*v, r.pitch, r.bear, 50, 10, p, b);
        EXPECT_GT(p, r.pitch);
    }
}

TEST_F(ViewerWindows, AClickTurnsTheViewToThePixelAndSevenPixelsStartADrag)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    TopWindow* w = v->mainWindow;
    int cw = v->persp.clientWidth, ch = v->persp.clientHeight;
    ASSERT_GT(cw, 100);
    struct Row {
        int dx, dy;
        bool drag;
    };
    // The 6,6 row shows that the limit applies to each axis and not to the distance, which is
    // about 8.5 pixels there. The -7 row checks that the sign of the movement does not matter.
    for (Row r : {Row{0, 0, false}, Row{6, 6, false}, Row{7, 0, true}, Row{0, -7, true}}) {
        Camera before = v->settings.camera;
        // A point well off the centre, so that turning to it changes the bearing by the more than
        // one degree expected below.
        int x = cw / 4, y = ch / 3;
        simulateMouseDown(w, MouseButton::Left, x, y);
        // Read between press and move: these are the angles the press stored for its pixel, and a
        // click without a drag must end on them.
        double pressPitch = v->pressPitch, pressBearing = v->pressBearing;
        simulateMouseMove(w, x + r.dx, y + r.dy, MouseLeftHeld);
        simulateMouseUp(w, MouseButton::Left, x + r.dx, y + r.dy);
        settle();
        EXPECT_EQ(v->dragStarted, r.drag) << r.dx << "," << r.dy;
        EXPECT_FALSE(v->mouseCaptured);
        if (!r.drag) {
            EXPECT_NEAR(v->settings.camera.pitch, pressPitch, 1e-9);
            EXPECT_NEAR(v->settings.camera.bear, pressBearing, 1e-9);
            EXPECT_GT(bearingDifference(v->settings.camera.bear, before.bear), 1);
        }
        // Each row starts from the same view, otherwise the turn of one click would shift the
        // angles of the next.
        v->settings.camera = before;
    }
}

TEST_F(ViewerWindows, DraggingNeverPushesThePitchPastTheVertical)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    TopWindow* w = v->mainWindow;
    int cw = v->persp.clientWidth, ch = v->persp.clientHeight;
    for (int dir : {1, -1}) {
        // Both ends lie two pixels inside the window, since ch - 1 is the last row. The first pass
        // drags from top to bottom, the second from bottom to top, so both pitch limits are tried.
        int y = dir > 0 ? 2 : ch - 3;
        simulateMouseDown(w, MouseButton::Left, cw / 2, y);
        for (int i = 0; i < 6; ++i) simulateMouseMove(w, cw / 2, dir > 0 ? ch - 3 : 2, MouseLeftHeld);
        simulateMouseUp(w, MouseButton::Left, cw / 2, dir > 0 ? ch - 3 : 2);
        EXPECT_LE(v->settings.camera.pitch, 90);
        EXPECT_GE(v->settings.camera.pitch, -90);
    }
}

TEST_F(ViewerWindows, WheelAndArrowKeysStepTheEyeAndTheAngles)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    Camera before = v->settings.camera;
    // Taken before the wheel turns, because the step is worked out from the current settings.
    Vec3 step = lineOfSightStep(v->settings);
    simulateWheel(v->mainWindow, -120, 10, 10);
    EXPECT_NEAR(v->settings.camera.eyeX, before.eyeX + step.x, 1e-9);
    EXPECT_NEAR(v->settings.camera.eyeZ, before.eyeZ + step.z, 1e-9);
    // The opposite sign undoes the step above, so the eye must be back at its start. A step for
    // each 120 of the delta would leave it two steps beyond.
    simulateWheel(v->mainWindow, 360, 10, 10);  // one step whatever the delta
    EXPECT_NEAR(v->settings.camera.eyeX, before.eyeX, 1e-9);
    settle();

    double pitch = v->settings.camera.pitch, bear = v->settings.camera.bear;
    sendKeyToWindow(v->mainWindow, KeyStroke{VkUp, 0, 0});
    EXPECT_NEAR(v->settings.camera.pitch, pitch + 5, 1e-9);
    sendKeyToWindow(v->mainWindow, KeyStroke{VkRight, 0, 0});
    EXPECT_NEAR(v->settings.camera.bear, bear + 5, 1e-9);
    // in the plan window an arrow counts twice
    sendKeyToWindow(v->planWindow, KeyStroke{VkDown, 0, 0});
    // Up added 5 and the doubled arrow takes off 10: a pitch of -20 goes to -15 and then to -25,
    // which is 5 below the start.
    EXPECT_NEAR(v->settings.camera.pitch, pitch - 5, 1e-9);
}

TEST_F(ViewerWindows, TwoDroppedFilesAreRefusedAndAFlightFileIsNoModel)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    int points = v->store.nPoints;
    // This test writes neither of the two files, yet the one message expected is about their
    // number.
    simulateFileDrop(v->mainWindow, {work.file("a.ut1"), work.file("b.ut1")});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Scenor: Error: Too many dropped files.");
    EXPECT_EQ(v->store.nPoints, points);
    work.write("hill.hf1", "10.000,20.000,30.000,0.000,0.000,0.000\n");
    simulateFileDrop(v->mainWindow, {work.file("hill.hf1")});
    EXPECT_EQ(v->settings.flightFile, work.file("hill.hf1"));
    EXPECT_EQ(v->store.nPoints, points);
    // Still the one message from the first drop: the flight file was taken without a complaint.
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(ViewerWindows, ADroppedModelLoadsWithItsOwnJob)
{
    makeModel();
    // A second folder, so that the job path checked below can't be left over from the model opened
    // first.
    TempDir other;
    TerrainRequest req;
    req.columns = 8;
    req.rows = 6;
    TerrainGrid grid;
    std::string error;
    ASSERT_TRUE(makeTerrain(req, grid, error));
    ASSERT_TRUE(writeBinaryPair(grid, req, other.file("dale.ut3"), error)) << error;
    ASSERT_TRUE(start("hill.ut1"));
    simulateFileDrop(v->mainWindow, {other.file("dale.ut3")});
    settle();
    // The streamed messages()[0] is evaluated only when the check fails, so an empty list is not
    // indexed.
    EXPECT_TRUE(messages().empty()) << messages()[0];
    EXPECT_EQ(v->store.nPoints, 8 * 6 + 3);
    EXPECT_EQ(v->job.jobPath, other.path);
    EXPECT_EQ(v->job.jobName, "dale");
    // The name dale.ut3 splits into job "dale" and run "3", and the run digit returns in the
    // parameter file's extension, .uh3.
    EXPECT_EQ(v->job.runName, "3");
    EXPECT_EQ(parameterFilePath(v->job), other.file("dale.uh3"));
}

TEST_F(ViewerWindows, ARightClickInThePlanAimsTheBearingFromTheEyeMarker)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    settle();
    ASSERT_TRUE(v->plan.markerDrawn);
    // Copied as numbers, because every click below may update the plan's own values.
    int ex = v->plan.eyePixelX, ey = v->plan.eyePixelY;
    struct Row {
        int dx, dy;
        double bear;
    };
    // Pixel rows count downwards, so +40 in dy is south, bearing 180, and -40 is north, bearing 0.
    for (Row r : {Row{40, 0, 90}, Row{0, 40, 180}, Row{-40, 0, 270}, Row{0, -40, 0}}) {
        simulateMouseDown(v->planWindow, MouseButton::Right, ex + r.dx, ey + r.dy);
        simulateMouseUp(v->planWindow, MouseButton::Right, ex + r.dx, ey + r.dy);
        settle();
        EXPECT_NEAR(bearingDifference(v->settings.camera.bear, r.bear), 0, 1e-9) << r.dx << "," << r.dy;
        // the marker is where it was: the eye did not move
        EXPECT_EQ(v->plan.eyePixelX, ex);
        EXPECT_EQ(v->plan.eyePixelY, ey);
    }
    // on the marker itself the bearing stays
    v->settings.camera.bear = 33;
    simulateMouseDown(v->planWindow, MouseButton::Right, ex, ey);
    // Released one pixel to the north-east, which would be a bearing of 45 if so short an offset
    // were allowed to aim.
    simulateMouseUp(v->planWindow, MouseButton::Right, ex + 1, ey - 1);
    EXPECT_EQ(v->settings.camera.bear, 33);
}

TEST_F(ViewerWindows, ALeftClickInThePlanPutsTheEyeThere)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    settle();
    const PlanView& pv = v->plan;
    int x = pv.planOriginX + 30, y = pv.planOriginY - 20;
    simulateMouseDown(v->planWindow, MouseButton::Left, x, y);
    simulateMouseUp(v->planWindow, MouseButton::Left, x, y);
    settle();
    // The half puts the eye in the middle of the clicked pixel. The scale is in pixels per model
    // unit: at 0.5, column 30 lies 61 units east of the model's minimum.
    EXPECT_NEAR(v->settings.camera.eyeX, (30 + 0.5) / pv.planScaleX + v->store.minimum[0], 1e-9);
    EXPECT_NEAR(v->settings.camera.eyeY, (20 + 0.5) / pv.planScaleY + v->store.minimum[1], 1e-9);
    EXPECT_EQ(v->plan.eyePixelX, x);
    EXPECT_EQ(v->plan.eyePixelY, y);
}

TEST_F(ViewerWindows, ADroppedFileThatIsNoModelSaysSoAndLeavesAnEmptyView)
{
    makeModel();
    work.write("junk.ut1", std::string(40, '\xff'));
    ASSERT_TRUE(start("hill.ut1"));
    simulateFileDrop(v->mainWindow, {work.file("junk.ut1")});
    settle();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(windowTitle(v->mainWindow), "Scenor V2.10");
    EXPECT_EQ(v->store.nViewTriangles, 0);
    // the picture is the background alone, and commands still run
    Surface shot;
    ASSERT_TRUE(grabWindow(v->mainWindow, shot));
    ASSERT_GT(shot.width, 10);
    EXPECT_EQ(pixelAt(shot, shot.width / 2, shot.height / 2), v->palette.entry[BACKGROUND_INDEX]);
    command(1007);
    command(1161);
    EXPECT_NE(v->mainWindow, nullptr);
}

TEST_F(ViewerWindows, MovingTheEyeMovesOnlyTheMarkerInThePlan)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    settle();
    // A copy and not a reference, so that it still holds the old picture for the comparison after
    // the move.
    std::vector<Colour> plan = v->plan.planBitmap.pixels;
    ASSERT_FALSE(plan.empty());
    int ex = v->plan.eyePixelX, ey = v->plan.eyePixelY;
    // a click in the plan puts the eye 20 pixels east and 20 north of where it was
    simulateMouseDown(v->planWindow, MouseButton::Left, ex + 20, ey - 20);
    simulateMouseUp(v->planWindow, MouseButton::Left, ex + 20, ey - 20);
    settle();
    EXPECT_EQ(v->plan.eyePixelX, ex + 20);
    EXPECT_EQ(v->plan.eyePixelY, ey - 20);
    // the plan picture was not drawn again; the window shows the marker at its new place
    EXPECT_EQ(v->plan.planBitmap.pixels, plan);
    Surface shot;
    ASSERT_TRUE(grabWindow(v->planWindow, shot));
    size_t differ = 0;
    for (size_t i = 0; i < plan.size() && i < shot.pixels.size(); ++i) differ += shot.pixels[i] != plan[i];
    EXPECT_GT(differ, 0u);
    int markerPixels = 0;
    Colour marker = colourFromSetting(v->settings.pens.marker);
    // A square of 21 by 21 pixels centred on the marker's new place. The old place, ex,ey, lies 10
    // pixels outside it on both axes.
    for (int y = ey - 30; y <= ey - 10; ++y)
        for (int x = ex + 10; x <= ex + 30; ++x)
            if (x >= 0 && y >= 0 && x < shot.width && y < shot.height) markerPixels += pixelAt(shot, x, y) == marker;
    EXPECT_GT(markerPixels, 10);
}
