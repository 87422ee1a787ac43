// SPDX-License-Identifier: GPL-3.0-or-later
// Windows, painting, placement, closing, the idle step, the quit request and timers.
#include <gtest/gtest.h>

#include "platform/gui/loop.h"
#include "platform/gui/panels.h"
#include "platform/gui/window.h"

namespace {

// Opens windows, sends them input and requests, and checks the outcome through counters and logs
// that the WindowEvents handlers fill. openWindow creates and shows a window and handles pending
// events before returning it. Handlers that need their window capture a pointer declared
// beforehand, which is set only once openWindow returns. The loop and timer tests work without a
// window and use the address of a local variable as the flag or as the timer owner.
Surface solid(int w, int h, Colour c)
{
    Surface s;
    s.width = w;
    s.height = h;
    // Widening w first makes the product a size_t, so a large surface cannot overflow int.
    s.pixels.assign(size_t(w) * h, c);
    return s;
}

TopWindow* openWindow(WindowEvents events, int w = 120, int h = 90)
{
    WindowStyle style;
    // Blue differs from the colours the tests paint, so bare background cannot pass a pixel check.
    style.background = rgb(0, 0, 255);
    TopWindow* win = createWindow("Test", nullptr, w, h, nullptr, style, std::move(events));
    showWindow(win, true);
    processEvents();
    return win;
}

}  // namespace

TEST(Window, PaintHandlerCopiesItsSurfaceAndPresentSkipsTheHandler)
{
    int paints = 0;
    WindowEvents ev;
    TopWindow* w = nullptr;
    ev.paint = [&] {
        ++paints;
        int cw, ch;
        clientSize(w, cw, ch);
        paintSurface(w, solid(cw, ch, rgb(200, 10, 10)));
    };
    w = openWindow(ev);
    // The events handled inside openWindow ran while w was still null in the handler, so a fresh
    // paint is requested now that w is set.
    invalidateWindow(w);
    updateWindowNow(w);
    EXPECT_GE(paints, 1);
    Surface shot;
    ASSERT_TRUE(grabWindow(w, shot));
    ASSERT_GT(shot.width, 10);
    EXPECT_EQ(pixelAt(shot, 5, 5), rgb(200, 10, 10));

    // a mark drawn straight onto the window does not run the paint handler
    int before = paints;
    Surface& screen = windowScreen(w);
    screen.pixels[0] = rgb(1, 2, 3);
    // Presenting shows the stored surface without marking the window invalid, so the update that
    // follows has nothing to paint and the count stays put.
    presentWindow(w);
    updateWindowNow(w);
    EXPECT_EQ(paints, before);
    grabWindow(w, shot);
    EXPECT_EQ(shot.pixels[0], rgb(1, 2, 3));

    // a paint after invalidation replaces the mark
    invalidateWindow(w);
    updateWindowNow(w);
    grabWindow(w, shot);
    EXPECT_EQ(shot.pixels[0], rgb(200, 10, 10));
    destroyWindow(w);
}

TEST(Window, PlacementRoundTripsAndTitleIsKept)
{
    TopWindow* w = openWindow({});
    // These are left, top, right and bottom: 340 - 40 gives the width of 300 and 290 - 50 the
    // height of 240.
    setWindowPlacement(w, {40, 50, 340, 290});
    processEvents();
    WindowRect r;
    ASSERT_TRUE(windowPlacement(w, r));
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.width(), 300);
    EXPECT_EQ(r.height(), 240);
    // maximised, the normal rectangle is still the one to save
    showWindowMaximised(w);
    processEvents();
    EXPECT_TRUE(windowMaximised(w));
    ASSERT_TRUE(windowPlacement(w, r));
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.width(), 300);
    EXPECT_EQ(r.height(), 240);
    showWindow(w, true);
    setWindowTitle(w, "Scenor V2.10 - hill.ut1 \xc3\xa4");
    EXPECT_EQ(windowTitle(w), "Scenor V2.10 - hill.ut1 \xc3\xa4");
    destroyWindow(w);
}

TEST(Window, CloseBoxDestroysUnlessTheProgramHandlesIt)
{
    bool destroyed = false;
    WindowEvents ev;
    ev.destroyed = [&] { destroyed = true; };
    TopWindow* w = openWindow(ev);
    requestClose(w);
    processEvents();
    EXPECT_TRUE(destroyed);

    int asked = 0;
    WindowEvents kept;
    kept.closeRequested = [&] { ++asked; };
    TopWindow* k = openWindow(kept);
    requestClose(k);
    processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(windowVisible(k));
    // A handled close request leaves the window open, so it has to be destroyed here; the first
    // window went with its own request.
    destroyWindow(k);
}

TEST(Loop, IdleStepRunsWhileArmedAndTheLoopEndsWithTheQuitStatus)
{
    bool armed = false;
    int steps = 0;
    setIdleStep(
        [&] {
            ++steps;
            // Rounds one and two return false and keep the step armed. Round three posts status 7
            // and returns true, upon which the loop clears the flag.
            if (steps == 3) postQuit(7);
            return steps >= 3;  // done after three rounds
        },
        &armed);
    armed = true;  // setting the flag alone is enough, as requestRedraw does
    int status = runMessageLoop();
    EXPECT_EQ(status, 7);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(armed);

    // disarmed: no more rounds
    processEventsFor(30);
    EXPECT_EQ(steps, 3);
    // The step and the flag live in this function, so they must be unregistered before it returns.
    setIdleStep(nullptr, nullptr);
}

TEST(Timers, RearmReplacesKillStopsAndAHandlerMayKillItself)
{
    int token = 0;
    int fired = 0, oldFired = 0;
    setTimer(&token, 600, 5, [&](int) { ++oldFired; });
    // Owner and id together name a timer, so this call replaces the one above and the old handler
    // must not fire.
    setTimer(&token, 600, 5, [&](int id) {
        EXPECT_EQ(id, 600);
        ++fired;
        // The handler is removed while it is running, so the timer code must not depend on its
        // entry after the call.
        killTimer(&token, 600);  // inside its own expiry
    });
    EXPECT_TRUE(timerArmed(&token, 600));
    // Waiting in up to 100 short rounds gives a slow machine time, while a timer that fails to
    // fire ends in a failed check and not in a hang.
    for (int i = 0; i < 100 && fired == 0; ++i) processEventsFor(10);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(oldFired, 0);
    EXPECT_FALSE(timerArmed(&token, 600));
    processEventsFor(30);
    EXPECT_EQ(fired, 1);

    setTimer(&token, 601, 1000, [](int) {});
    setTimer(&token, 602, 1000, [](int) {});
    // killTimers goes by owner alone and takes both ids.
    killTimers(&token);
    EXPECT_FALSE(timerArmed(&token, 601));
    EXPECT_FALSE(timerArmed(&token, 602));
}

TEST(Window, MouseWheelAndDroppedFilesReachTheHandlers)
{
    std::vector<std::string> log;
    WindowEvents ev;
    TopWindow* w = nullptr;
    ev.mouseDown = [&](MouseButton b, int x, int y) {
        log.push_back("down " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
        captureMouse(w);
    };
    ev.mouseMove = [&](int x, int y, unsigned held) {
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y) + " held " + std::to_string(held));
    };
    ev.mouseUp = [&](MouseButton b, int, int) {
        log.push_back("up " + std::to_string(int(b)));
        releaseMouse();
    };
    ev.wheel = [&](int delta, int, int) { log.push_back("wheel " + std::to_string(delta)); };
    ev.filesDropped = [&](const std::vector<std::string>& files) {
        log.push_back("drop " + std::to_string(files.size()) + " " + files[0]);
    };
    w = openWindow(ev);
    simulateMouseDown(w, MouseButton::Left, 10, 12);
    EXPECT_EQ(capturedWindow(), w);
    // An x of -5 lies left of the client area; the move arrives because the mouseDown handler
    // captured the pointer.
    simulateMouseMove(w, -5, 30, MouseLeftHeld);  // a captured pointer may leave the window
    simulateMouseUp(w, MouseButton::Left, 20, 30);
    EXPECT_EQ(capturedWindow(), nullptr);
    simulateWheel(w, -120, 5, 5);
    // This drop leaves no trace in the log, so the single drop line, with its count of 2, comes
    // from the second call.
    simulateFileDrop(w, {"/jobs/hill.ut1"});  // not accepted yet
    acceptFileDrops(w, true);
    simulateFileDrop(w, {"/jobs/hill.ut1", "/jobs/hill.hf1"});
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 10,12", "move -5,30 held 1", "up 0", "wheel -120",
                                              "drop 2 /jobs/hill.ut1"}));
    destroyWindow(w);
    EXPECT_EQ(capturedWindow(), nullptr);
}

TEST(Window, DestroyingTheOwnerDestroysItsWindowsAndPanels)
{
    std::vector<std::string> gone;
    WindowEvents mainEvents;
    mainEvents.destroyed = [&] { gone.push_back("main"); };
    TopWindow* main = openWindow(mainEvents);
    WindowEvents planEvents;
    planEvents.destroyed = [&] { gone.push_back("plan"); };
    TopWindow* plan = createWindow("Plan", nullptr, 320, 240, main, WindowStyle{}, planEvents);
    showWindow(plan, true);
    DialogTemplate t;
    t.name = "Empty";
    t.rect = {0, 0, 40, 20};
    PanelEvents pe;
    pe.destroyed = [&] { gone.push_back("panel"); };
    Panel* panel = createPanel(t, main, pe);
    // The timer belongs to the plan window, not to main, so it tests that a window destroyed
    // through its owner loses its timers as well.
    setTimer(plan, 601, 1000, [](int) {});
    processEvents();
    destroyWindow(main);
    processEvents();
    // The owner reports first, then what it owned, in order of creation.
    EXPECT_EQ(gone, (std::vector<std::string>{"main", "plan", "panel"}));
    EXPECT_FALSE(windowVisible(plan));
    EXPECT_FALSE(panelVisible(panel));
    EXPECT_FALSE(timerArmed(plan, 601));
    // Both pointers are stale by now, and destroying them again must neither fail nor add to the
    // log.
    destroyWindow(plan);  // already gone: nothing happens
    destroyPanel(panel);
}
