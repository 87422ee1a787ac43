// SPDX-License-Identifier: GPL-3.0-or-later
// The Fly and Move commands in the real windows, with a test clock: flights recorded, saved,
// played to their end with the idle step disarmed, stopped and continued; Rotate and Spin run
// from the idle step; the readout at the eye is off by default and changes only its corner.
#include "tests/viewer_windows/windows_fixture.h"

#include <cmath>

#include "platform/core/resources.h"
#include "platform/core/strings.h"
#include "viewer/flight_file.h"
#include "platform/gui/accelerators.h"
#include "platform/gui/menus.h"
#include "platform/gui/panels.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/motion_commands.h"
#include "viewer/windows/viewer_panels.h"

namespace {

struct MotionWindows : ViewerWindows {
    int64_t now = 5000000;
    int64_t drawMs = 40;  // wall time of one redraw
    void startWithClock()
    {
        makeModel();
        ASSERT_TRUE(start("hill.ut1"));
        settle();
        v->clock.nowMs = [this] { return now; };
        v->clock.waitUntilMs = [this](int64_t ms) { now = std::max(now, ms); };
        // every motion frame takes drawMs of the test's wall clock
        std::function<void()> draw = v->motionHooks.redraw;
        v->motionHooks.redraw = [this, draw] {
            draw();
            now += drawMs;
        };
    }
    // Idle rounds until the loop would sleep, or `rounds` of them.
    int runLoop(int rounds)
    {
        int n = 0;
        for (; n < rounds && v->idleArmed; ++n) processEvents();
        return n;
    }
    Vec3 eye() const { return {v->settings.camera.eyeX, v->settings.camera.eyeY, v->settings.camera.eyeZ}; }
    void recordFiveAndSave()
    {
        for (int i = 0; i < 5; ++i) {
            command(1007);
            command(1101);
            command(1133);
        }
        scriptDialogAnswers({DialogAnswer{true, work.file("f.hf1")}});
        command(1135);
    }
};

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t p = 0, q; (q = text.find('\n', p)) != std::string::npos; p = q + 1) out.push_back(text.substr(p, q - p));
    return out;
}

}  // namespace

TEST_F(MotionWindows, FiveRecordsSavedFlyToTheLastRecordAndTheIdleStepSleeps)
{
    startWithClock();
    recordFiveAndSave();
    EXPECT_NE(windowTitle(v->mainWindow).find("] 5 flights "), std::string::npos) << windowTitle(v->mainWindow);
    std::vector<std::string> saved = lines(work.read("f.hf1"));
    ASSERT_EQ(saved.size(), 5u);
    const FlightRecord& last = v->flightRecords.back();
    for (const std::string& l : saved) EXPECT_TRUE(l.size() > 6 && l.compare(l.size() - 6, 6, ",0.000") == 0) << l;
    EXPECT_EQ(saved[4] + "\n", flightFileLine(last));
    EXPECT_EQ(v->settings.flightFile, work.file("f.hf1"));

    command(1161);  // somewhere else first
    scriptDialogAnswers({DialogAnswer{true, work.file("f.hf1")}});
    ASSERT_TRUE(runCommand(*v, 1151));
    EXPECT_TRUE(v->motion.flightPlaying);
    EXPECT_TRUE(v->flightRecords.empty());
    EXPECT_LT(runLoop(1000), 1000);
    EXPECT_FALSE(v->idleArmed);
    EXPECT_FALSE(motionRunning(*v));
    EXPECT_NEAR(v->settings.camera.eyeX + v->store.offsetEast, last.east, 1e-3);
    EXPECT_NEAR(v->settings.camera.eyeY + v->store.offsetNorth, last.north, 1e-3);
    EXPECT_NEAR(v->settings.camera.eyeZ, last.level, 1e-3);
}

TEST_F(MotionWindows, StopInTheMiddleAndContinueResumesAtTheStoredFrame)
{
    startWithClock();
    recordFiveAndSave();
    std::vector<FlightRecord> records = v->flightRecords;
    scriptDialogAnswers({DialogAnswer{true, work.file("f.hf1")}});
    ASSERT_TRUE(runCommand(*v, 1151));
    for (int64_t end = now + 2800; now < end;) processEvents();  // 2.8 s of flight
    command(1154);
    EXPECT_FALSE(motionRunning(*v));
    ASSERT_EQ(v->motion.resumeFrame, 2);
    openMenuPopup(v->mainWindow, 3);
    EXPECT_TRUE(menuItemEnabled(v->mainWindow, 1156));

    // a frame or two of 40 ms and the look-ahead into the leg of about a step
    const double near = 0.15 * std::hypot(records[1].east - records[0].east, records[1].north - records[0].north);
    ASSERT_TRUE(runCommand(*v, 1156));
    processEvents();
    EXPECT_NEAR(v->settings.camera.eyeX + v->store.offsetEast, records[2].east, near);
    EXPECT_NEAR(v->settings.camera.eyeY + v->store.offsetNorth, records[2].north, near);
    runLoop(1000);
    EXPECT_NEAR(v->settings.camera.eyeX + v->store.offsetEast, records[4].east, 1e-3);
    // Begin plays it again from its first way point
    ASSERT_TRUE(runCommand(*v, 1157));
    processEvents();
    EXPECT_NEAR(v->settings.camera.eyeX + v->store.offsetEast, records[0].east, near);
}

TEST_F(MotionWindows, SaveFlightWantsRecordsAndTheFlightExtension)
{
    startWithClock();
    command(1135);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Scenor: Error: No flights to record");
    command(1133);
    scriptDialogAnswers({DialogAnswer{true, work.file("f.txt")}});
    command(1135);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1], "Scenor: Error: " + work.file("f.txt") + ": You must use the extension .HFx");
    EXPECT_FALSE(std::ifstream(work.file("f.txt")).good());
}

TEST_F(MotionWindows, RotateAndSpinRunFromTheIdleStepUntilStopped)
{
    startWithClock();
    for (int id : {1131, 1137}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(runCommand(*v, id));
        double bear = v->settings.camera.bear;
        EXPECT_EQ(runLoop(20), 20);  // still running
        EXPECT_TRUE(v->idleArmed);
        EXPECT_NE(v->settings.camera.bear, bear);
        openMenuPopup(v->mainWindow, 3);
        EXPECT_EQ(menuItemChecked(v->mainWindow, 1131), id == 1131);
        EXPECT_EQ(menuItemChecked(v->mainWindow, 1137), id == 1137);
        EXPECT_TRUE(menuItemEnabled(v->mainWindow, 1154));
        command(1154);
        EXPECT_FALSE(v->idleArmed);
    }
}

TEST_F(MotionWindows, TheEarthquakeEndsWhereItStarted)
{
    startWithClock();
    Camera before = v->settings.camera;
    int64_t started = now;
    // every shaken picture is put on the screen while the loop waits (it never reached it)
    int presented = 0;
    std::function<void()> present = v->motionHooks.present;
    ASSERT_TRUE(present);
    v->motionHooks.present = [&] {
        present();
        ++presented;
    };
    command(1081);
    EXPECT_EQ(v->settings.camera.eyeX, before.eyeX);
    EXPECT_EQ(v->settings.camera.eyeY, before.eyeY);
    EXPECT_EQ(v->settings.camera.eyeZ, before.eyeZ);
    EXPECT_GE(now - started, 12000);
    EXPECT_GE(presented, 20);
}

// Frames showed 3001 while the window drew about 250 pictures a second: only the redraw was
// timed. Now a frame runs from one picture on the screen to the next.
TEST_F(MotionWindows, TheFramesFieldIsThePicturesASecondTheUserSees)
{
    startWithClock();
    recordFiveAndSave();
    struct Case {
        int64_t drawMs, presentMs, loopMs;
        int shown;
    };
    const Case cases[] = {
        {0, 4, 0, 251},    // the redraw alone took no time at all
        {10, 2, 28, 26},   // most of the frame is the loop between the steps
        {1, 0, 0, 1001},
        {300, 20, 0, 4},   // 18M triangles: a slow frame is shown as it is
    };
    std::function<void()> present = v->motionHooks.present;
    const Case* timing = nullptr;
    v->motionHooks.present = [&] {
        present();
        now += timing->presentMs;
    };
    Panel* parameters = nullptr;
    struct Motion {
        const char* name;
        std::function<void()> begin;
    };
    const Motion motions[] = {
        {"spin", [&] { ASSERT_TRUE(runCommand(*v, 1137)); }},
        {"rotate", [&] { ASSERT_TRUE(runCommand(*v, 1131)); }},
        {"driving", [&] {
             showViewerPanel(*v, ViewerPanel::Driving);
             ASSERT_TRUE(clickControl(viewerPanel(*v, ViewerPanel::Driving), 460));
         }},
        {"flight", [&] {
             command(1161);
             ASSERT_TRUE(runCommand(*v, 1157));
         }},
    };
    command(1022);  // the Parameters panel shown
    parameters = viewerPanel(*v, ViewerPanel::Parameters);
    ASSERT_NE(parameters, nullptr);
    for (const Motion& m : motions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + " " + std::to_string(c.drawMs) + "+" + std::to_string(c.presentMs) +
                         "+" + std::to_string(c.loopMs));
            timing = &c;
            drawMs = c.drawMs;
            m.begin();
            // the loop's idle rounds one at a time, its other work taking loopMs between them
            for (int i = 0; i < 6; ++i) {
                idleStep(*v);
                now += c.loopMs;
            }
            ASSERT_TRUE(motionRunning(*v));
            EXPECT_EQ(controlText(parameters, 190), std::to_string(c.shown));  // while it runs
            command(1154);
            EXPECT_EQ(controlText(parameters, 190), std::to_string(c.shown));  // and after Stop
        }
    }
}

// Escape ended nothing: the shake ran its 12 s with the keys unread. From the Move panel's
// button the panel keeps the focus, and its Escape hid the panel instead.
TEST_F(MotionWindows, EscapeStopsTheEarthquakeAndTheEyeIsWhereItStarted)
{
    startWithClock();
    showViewerPanel(*v, ViewerPanel::Move);
    Panel* move = viewerPanel(*v, ViewerPanel::Move);
    ASSERT_NE(move, nullptr);
    struct Way {
        const char* name;
        std::function<void()> start, escape;
    };
    const Way ways[] = {
        {"key U, Escape to the main window", [&] { ASSERT_TRUE(runCommand(*v, 1081)); },
         [&] {
             KeyStroke escape;
             escape.virtualKey = VkEscape;
             sendKeyToWindow(v->mainWindow, escape);
         }},
        {"the Move panel's E-quake, Escape to the panel", [&] { ASSERT_TRUE(clickControl(move, 189)); },
         [&] { sendKeyToPanel(move, VkEscape); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        settle();
        const Camera before = v->settings.camera;
        const std::vector<Colour> picture = v->persp.perspBitmap.pixels;
        const int64_t started = now;
        int presented = 0;
        bool sent = false;
        std::function<void()> present = v->motionHooks.present;
        v->motionHooks.present = [&] {
            present();
            ++presented;
        };
        // the key arrives while the shake waits, after a second of it
        std::function<void(int64_t)> wait = v->clock.waitUntilMs;
        v->clock.waitUntilMs = [&](int64_t ms) {
            wait(ms);
            if (!sent && now - started >= 1000) {
                sent = true;
                way.escape();
            }
        };
        way.start();
        settle();
        v->clock.waitUntilMs = wait;
        v->motionHooks.present = present;
        EXPECT_TRUE(sent);
        EXPECT_LT(now - started, 1500);
        EXPECT_GE(presented, 4);
        EXPECT_LE(presented, 8);
        EXPECT_FALSE(v->motion.quaking);
        EXPECT_TRUE(v->panels.moveShown);  // the panel's Escape went to the shake
        EXPECT_EQ(v->settings.camera.eyeX, before.eyeX);
        EXPECT_EQ(v->settings.camera.eyeY, before.eyeY);
        EXPECT_EQ(v->settings.camera.eyeZ, before.eyeZ);
        EXPECT_TRUE(v->persp.perspBitmap.pixels == picture);  // the picture of before, not a shaken one
    }
    // the commands work again once it has stopped
    ASSERT_TRUE(runCommand(*v, 1137));
    EXPECT_TRUE(v->motion.spinning);
    command(1154);
}

TEST_F(MotionWindows, ResetExtentAndRotateKeepAFinitePitchForAnyExaggeration)
{
    startWithClock();
    for (double exag : {4.0, -5.0, 10.0 / 3}) {
        SCOPED_TRACE(exag);
        for (int id : {1161, 1131}) {
            v->settings.camera.exag = exag;
            ASSERT_TRUE(runCommand(*v, id));
            processEvents();
            EXPECT_EQ(std::fabs(v->settings.camera.pitch), 90) << id;
            EXPECT_TRUE(std::isfinite(v->settings.camera.eyeZ)) << id;
            command(1154);
        }
    }
}

TEST_F(MotionWindows, TheReadoutIsOffByDefaultAndDrawsOnlyInItsCorner)
{
    startWithClock();
    EXPECT_FALSE(v->readoutAtEye);
    openMenuPopup(v->mainWindow, 1);
    EXPECT_FALSE(menuItemChecked(v->mainWindow, 1180));
    std::vector<Colour> off = v->persp.perspBitmap.pixels;
    int w = v->persp.perspBitmap.width, h = v->persp.perspBitmap.height;
    ASSERT_GT(w, 200);
    command(1180);
    openMenuPopup(v->mainWindow, 1);
    EXPECT_TRUE(menuItemChecked(v->mainWindow, 1180));
    const std::vector<Colour>& on = v->persp.perspBitmap.pixels;
    ASSERT_EQ(on.size(), off.size());
    int changed = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool differs = on[size_t(y) * w + x] != off[size_t(y) * w + x];
            changed += differs;
            outside += differs && (x > w / 2 || y > h / 2);
        }
    EXPECT_GT(changed, 100);
    EXPECT_EQ(outside, 0);
    command(1180);
    EXPECT_EQ(v->persp.perspBitmap.pixels, off);
}

TEST_F(MotionWindows, TheReadoutItemEndsTheViewMenuBeforeFollowPainterInEveryLanguage)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    struct Row {
        int command;
        const char* label;
    };
    for (Row r : {Row{3000, "Readout at &Eye"}, Row{3005, "&Werte am Auge"}, Row{3004, "&Valeurs à l'œil"},
                  Row{3010, "&Lectura en el ojo"}, Row{3001, "Ba&caan di Mata"}, Row{3002, nullptr}}) {
        SCOPED_TRACE(r.command);
        command(r.command);
        const Menu* menu = findMenu(v->language.module.resources, "SCENORMENU");
        ASSERT_NE(menu, nullptr);
        const std::vector<MenuItem>& view = menu->items[1].items;
        ASSERT_GE(view.size(), 2u);
        const MenuItem& readout = view[view.size() - 2];
        EXPECT_EQ(readout.id, 1180);
        EXPECT_EQ(view.back().id, 1181);
        if (r.label) EXPECT_EQ(readout.text, r.label);
    }
}
