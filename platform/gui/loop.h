// SPDX-License-Identifier: GPL-3.0-or-later
// The message loop with its idle step, the quit request, and timers with ids.
//
//   App      startGuiApplication
//   Loop     runMessageLoop, runMessageLoopFor, postQuit, processEvents
//   Idle     setIdleStep, armIdle
//   Timers   setTimer, killTimer, timerArmed, killTimers
//   End      onTerminationRequest
#pragma once

#include <functional>

// Creates the application object once (before any window); `offscreen` draws without a display
// (tools and batch rendering). argc and argv must live as long as the program.
void startGuiApplication(int& argc, char** argv, bool offscreen = false);

// Runs until postQuit; returns the status the quit request carries.
int runMessageLoop();
// Ends runMessageLoop with `status` once the messages before it are handled.
void postQuit(int status);
bool quitPosted();
// Handles what is queued now (tests, and long work that wants to stay responsive).
void processEvents();
// Handles events for about `ms` milliseconds (tests waiting for a timer).
void processEventsFor(int ms);
// The message loop itself, idle step and all, for `ms` milliseconds (benchmarks of the windows).
void runMessageLoopFor(int ms);

// The idle step runs whenever the queue is empty while `*armed` is set; when it returns true
// the work is done and `*armed` is cleared. Setting `*armed` anywhere is enough: the loop
// looks at it each time before it would wait. `armed` must outlive the loop.
void setIdleStep(std::function<bool()> step, bool* armed);
// Sets the armed flag given to setIdleStep and wakes the loop.
void armIdle();

// Timers belong to an owner (a window, a panel or any object) and an id. Setting an armed
// timer again re-arms it with the new interval from now; each expiry calls `fire(id)` and
// the timer keeps running until killTimer.
void setTimer(const void* owner, int id, int intervalMs, std::function<void(int id)> fire);
void killTimer(const void* owner, int id);
bool timerArmed(const void* owner, int id);
// Every timer of the owner (when its window goes).
void killTimers(const void* owner);

// SIGTERM, SIGHUP and SIGINT, and the desktop session ending, call `handler` on the loop's
// thread (never inside the signal); the program closes as its system close would.
void onTerminationRequest(std::function<void()> handler);
// Without a signal: runs what a termination request runs (tests).
void simulateTerminationRequest();
