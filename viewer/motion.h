// SPDX-License-Identifier: GPL-3.0-or-later
// Motion of the eye, headless: single steps, on ground, earthquake, driving (straight, curved,
// circling, spinning), flights recorded and played, and the motion step the idle step runs.
// Every function works on the viewer's state and its wall clock (v.clock, fakeable); drawing
// and panel refreshes go through v.motionHooks, so tests and batch runs need no window.
//
//   Clock     motionNowMs, motionWaitUntilMs
//   Steps     lineOfSightStep, stepEye, putEyeOnGround
//   Motion    startMotion, stopMotion, motionRunning, motionStep
//   Driving   startDriving, startSpin, startRotate, rotateRadius, steerDriving, fastSpeed, slowSpeed,
//             radiusToLeft, radiusToRight, drivingHeightStep, resetDriving, motionFrameRate
//   Shaking   earthquake
//   Flights   recordFlight, undoFlight, startFlight, flightFrameAt
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/view_geometry.h"
#include "viewer/viewer_state.h"

// [SECTION] Constants
constexpr int64_t kMaxFrameMs = 250;           // one frame's share of the motion clock after a pause
constexpr double kSpinDegreesPerFrame = 0.25;  // Spin turns the view by this each motion step
constexpr double kMaxDriveSpeed = 10000;       // km/h either way, for Fast, Slow and the arrow keys
constexpr double kKmhToMetresPerSecond = 0.2777777777777778;

// [SECTION] Clock
int64_t motionNowMs(const ViewerState& v);
void motionWaitUntilMs(const ViewerState& v, int64_t ms);

// [SECTION] Single steps
// (0, moveStep, 0) turned by pitch and bearing, its level divided by the exaggeration.
Vec3 lineOfSightStep(const ViewSettings& s);
enum class EyeStep { Towards, Away, Forward, Backward, Higher, Lower, Left, Right };
// One step of the eye; Left and Right while driving become a pending sideways shift, Higher and
// Lower also shift a driven path's level. The caller redraws.
void stepEye(ViewerState& v, EyeStep step);
// The eye at aboveGround over the ground under it (unchanged where there is none), pitch 0.
void putEyeOnGround(ViewerState& v);

// [SECTION] Motion
// Arms the motion: restarts the motion clock and the frame times. When not driving, the flight
// `flightFile` is read first; a file that cannot be read or holds no way point gets a message
// and changes nothing (false). The caller sets v.idleArmed through its loop.
bool startMotion(ViewerState& v, const std::string& flightFile);
// Ends every eye motion (furniture flights go on): a played flight remembers its frame in
// resumeFrame, bTravel becomes the bearing less driveView, pending changes are dropped.
void stopMotion(ViewerState& v);
// A flight played, the eye driven or furniture flying.
bool motionRunning(const ViewerState& v);
// One frame of the running motion against the wall clock, then hooks.redraw; true when the
// motion has finished (a flight at its end without repeat, or nothing runs).
bool motionStep(ViewerState& v);

// [SECTION] Driving
// The Driving panel's Start: stopMotion, then drive from the eye with the state's settings.
void startDriving(ViewerState& v);
// Turning on the spot.
void startSpin(ViewerState& v);
// Circling the model origin at the smallest radius (in steps of 2.5 % from 0.625 x the plan
// diagonal) at which the whole model is in view from four sides; found by bisection.
void startRotate(ViewerState& v);
double rotateRadius(ViewerState& v);
// Steering while driving (a pending turn); otherwise bearing and travel turn at once.
void steerDriving(ViewerState& v, double degrees);
// The Fast and Slow rules (+-5 km/h, scaled above 100), capped at +-kMaxDriveSpeed.
double fastSpeed(double speed);
double slowSpeed(double speed);
// The radius buttons: "<<" bends the path to the left (a right curve widens, straight beyond
// 10000 m, then a wide left curve that tightens), ">>" the same to the right.
double radiusToLeft(double radius);
double radiusToRight(double radius);
// The Driving panel's Up (+1) and Down (-1): with follow terrain half a step more or less above
// the ground (never below it), else half a step at once and the path a whole step.
void drivingHeightStep(ViewerState& v, int direction);
// The panel's Reset: stopped, 20 km/h, straight.
void resetDriving(ViewerState& v);
// Frames a second over the last three motion steps, as the Parameters panel shows it; 0 before any.
int motionFrameRate(const MotionFlags& m);
// Pitch of a view 0.3 radii above the ground at one radius, for any exaggeration: the sine is
// kept in [-1, 1], so beyond 10/3 the view looks straight down.
double overviewPitch(double exag);

// [SECTION] Shaking
// Shakes the eye sideways, then up and down, for up to about 12 s of wall clock; redraws
// through hooks.redraw and leaves the eye exactly where it was.
void earthquake(ViewerState& v);

// [SECTION] Flights
// Appends the eye (absolute east and north) unless kMaxFlightRecords are held; false then.
bool recordFlight(ViewerState& v);
bool undoFlight(ViewerState& v);
// Plays `flightFile` from way point `fromFrame` (0: the start). False after the message when it
// cannot be read or holds no way point (nothing else changes).
bool startFlight(ViewerState& v, const std::string& flightFile, int fromFrame);
// The eye along way points one second apart at `seconds` of flight: position and pitch
// interpolated, the bearing the short way round; past the end the last way point.
FlightRecord flightFrameAt(const std::vector<FlightRecord>& wayPoints, double seconds);
