// SPDX-License-Identifier: GPL-3.0-or-later
// Sections: clock, single steps, motion, driving, shaking, flights.
#include "viewer/motion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/view_compute.h"
#include "platform/core/trace.h"
#include "viewer/flight_file.h"

namespace {

// Moves the viewer's eye by single steps, driving, shaking and recorded flights, keeping its state
// in v.motion and the camera in v.settings. A drive or flight starts by setting its flags and
// arming the clock; motionStep then advances that clock frame by frame, hands the frame to
// driveStep or flightStep, redraws through the hooks and times the result. Those times decide how
// far ahead the next flight frame looks. Steps and steering made during a drive are left pending
// for the next driveStep. Way points are converted to store coordinates on loading and back to
// absolute ones on recording.
constexpr int64_t kPathStepMs = 1000;  // a path step, and a flight's way points, are a second apart
constexpr int64_t kMinLookAheadMs = 10;
constexpr int kRotateTries = 80;       // growth steps tried from each side
constexpr double kRotateGrowth = 1.025;
constexpr int64_t kQuakePhaseMs = 6000, kQuakeHalfMs = 200, kQuakePassMs = 400;
constexpr int kQuakePasses = 100;
// The shrink factor is 1 / 1.2, so a widening click and a tightening click cancel out up to
// rounding: 100 goes to 120 and back to 100.
constexpr double kWidestCurve = 10000, kRadiusGrowth = 1.2, kRadiusShrink = 0.8333333333333334;

// Calling an empty std::function throws, so hooks go through here and a run without a window may
// leave them unset.
void call(const std::function<void()>& f)
{
    if (f) f();
}

// Brings a bearing into [0, 360), for example -90 to 270 and 725 to 5. Infinite and NaN bearings
// become 0, so they cannot spread through later sums.
double wrap360(double b)
{
    if (!std::isfinite(b)) return 0;
    b = std::fmod(b, 360);
    if (b < 0) b += 360;
    // a tiny negative bearing rounds up to 360 itself
    return b < 360 ? b : 0;
}

Vec3 eyeOf(const Camera& c) { return {c.eyeX, c.eyeY, c.eyeZ}; }
void putEye(Camera& c, Vec3 p)
{
    c.eyeX = p.x;
    c.eyeY = p.y;
    c.eyeZ = p.z;
}

// Horizontal step along a bearing (north 0, east 90).
Vec3 alongBearing(double bearing, double step)
{
    return {std::sin(bearing * kDegToRad) * step, std::cos(bearing * kDegToRad) * step, 0};
}

// Passes the motion's own groundSearch, which persists from frame to frame; rotateRadius uses a
// separate one starting at 0. On false, callers keep the level they had.
bool groundUnder(ViewerState& v, double east, double north, double& level)
{
    return GroundLevelAt(v.store, east, north, level, v.motion.groundSearch);
}

// The bearing from `from` to `to` the short way round, a fraction f of the way.
double turnTowards(double from, double to, double f)
{
    // From 350 to 10 the difference is -340, which the loops below turn into 20; half way is then
    // 350 + 10 = 360, wrapped to 0, and not 180 as a plain average would give.
    double d = to - from;
    if (!std::isfinite(d)) d = 0;
    // one step for huge bearings from a file, then the plain adjustment for what is left
    if (d > 360 * 4 || d < -360 * 4) d = std::fmod(d, 360.0);
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return wrap360(from + d * f);
}

FlightRecord between(const FlightRecord& a, const FlightRecord& b, double f)
{
    return {a.east + (b.east - a.east) * f, a.north + (b.north - a.north) * f, a.level + (b.level - a.level) * f,
            turnTowards(a.bear, b.bear, f), a.pitch + (b.pitch - a.pitch) * f};
}

// Resets all timing before the first step. Both path ends are set to the present eye because
// driveStep takes its level from nextPoint, so a drive begun without this would start at the level
// of an earlier motion.
void armMotion(ViewerState& v)
{
    MotionFlags& m = v.motion;
    const Camera& c = v.settings.camera;
    m.clockMs = 0;
    m.lastWallMs = motionNowMs(v);
    // One step length before zero, so that the first call of flightPathSteps makes two path steps,
    // at -1000 and at 0.
    m.nextStepTime = -kPathStepMs;
    m.frameTimeSum = m.frameIndex = 0;
    std::fill(std::begin(m.frameTimes), std::end(m.frameTimes), 0);
    std::fill(std::begin(m.stepTimes), std::end(m.stepTimes), 0);
    m.stepTimeSum = 0;
    // Negative means no picture has been shown yet; motionStep then measures the first frame from
    // the start of its drawing.
    m.lastPictureMs = -1;
    m.previousPoint = m.nextPoint = eyeOf(c);
    m.previousBear = m.nextBear = c.bear;
    m.previousPitch = m.nextPitch = c.pitch;
    m.savedTravel = v.settings.bTravel;
    v.idleArmed = true;
}

// The flight in store coordinates, or false after the reader's message.
bool loadFlight(ViewerState& v, const std::string& file, std::vector<FlightRecord>& out)
{
    if (!readFlightFile(file, out)) return false;
    for (FlightRecord& r : out) {
        // Inverse of the offset recordFlight adds, so files stay valid for a store with a
        // different offset.
        r.east -= v.store.offsetEast;
        r.north -= v.store.offsetNorth;
    }
    return true;
}

// Keeps a driven path inside the plan extent by reflecting the travel bearing; true when it did.
bool reflectAtExtent(const PlanExtent& e, Vec3 p, double& b)
{
    if (e.maxEast <= e.minEast || e.maxNorth <= e.minNorth) return false;  // no model: nowhere to keep
    bool reflected = false;
    // Heading 300 beyond the west edge becomes 60: the east part is mirrored and the north part
    // kept.
    if (p.x < e.minEast && b >= 180 && b <= 360) b = 360 - b, reflected = true;
    else if (p.x > e.maxEast && b >= 0 && b <= 180) b = 360 - b, reflected = true;
    // Tests the bearing as already mirrored above, so in a corner both parts turn. Beyond the
    // south edge 120 becomes 60, and 200 becomes -20, which wraps to 340.
    if (p.y < e.minNorth && b >= 90 && b <= 270) b = 180 - b, reflected = true;
    else if (p.y > e.maxNorth && b <= 90) b = 180 - b, reflected = true;
    else if (p.y > e.maxNorth && b >= 270) b = 540 - b, reflected = true;
    return reflected;
}

// One frame of driving, circling or spinning: the path advances by speed x the frame's time.
void driveStep(ViewerState& v, int64_t elapsedMs)
{
    MotionFlags& m = v.motion;
    ViewSettings& s = v.settings;
    Camera& c = s.camera;
    if (m.spinning) {
        // Spinning turns by a fixed angle per frame, whatever the elapsed time, and returns before
        // the path is touched, so pending shifts and steering are not taken here.
        c.bear = wrap360(c.bear + kSpinDegreesPerFrame);
        s.bTravel = wrap360(c.bear - s.driveView);
        call(v.motionHooks.drivingFieldsChanged);
        return;
    }
    // At 36 km/h a frame of 100 ms covers 10 m/s x 0.1 s = 1 m. A negative speed drives backwards
    // along the same path.
    double distance = s.driveSpeed * kKmhToMetresPerSecond * (elapsedMs * 0.001);
    // Converts a bearing (north 0, clockwise) to a mathematical angle (east 0, counterclockwise),
    // so that cos gives east and sin gives north.
    double theta = (90 - s.bTravel) * kDegToRad;
    Vec3 eye = eyeOf(c);
    Vec3 next = eye;
    double radius = s.curveRadius;
    if (radius == 0 || !std::isfinite(radius)) {
        next.x += distance * std::cos(theta);
        next.y += distance * std::sin(theta);
    } else {
        // A positive radius puts the centre to the right of travel: heading north, theta is 90
        // degrees and the centre lies radius metres east. When circling, the centre is the origin
        // and the eye's place follows from theta and the radius alone, so errors do not add up in
        // the distance.
        Vec3 centre = m.circling ? Vec3{0, 0, 0} : eye + Vec3{radius * std::sin(theta), -radius * std::cos(theta), 0};
        // Arc length over radius is the angle turned: 1 m on a radius of 100 is 0.01 rad, about
        // 0.57 degrees more bearing. A negative radius turns the other way with the same formula.
        theta -= distance / radius;
        next = centre + Vec3{-radius * std::sin(theta), radius * std::cos(theta), 0};
    }
    s.bTravel = 90 - theta * kRadToDeg;
    if (m.steeringChanged) {
        s.bTravel += m.steering;
        m.steering = 0;
        m.steeringChanged = false;
    }
    if (m.lateralPending) {
        // Uses the travel bearing after steering, so a shift and a turn made in the same frame
        // agree. Heading north, t is 90 degrees and a positive shift moves the eye east, to the
        // right.
        double t = (90 - s.bTravel) * kDegToRad;
        next.x += m.lateralShift * std::sin(t);
        next.y -= m.lateralShift * std::cos(t);
        m.lateralShift = 0;
        m.lateralPending = false;
        call(v.motionHooks.viewFieldsChanged);
    }
    // the path keeps its own level: a step up or down shows at once and is taken here once
    next.z = m.nextPoint.z;
    if (m.heightPending) {
        next.z += m.heightShift;
        m.heightShift = 0;
        m.heightPending = false;
        call(v.motionHooks.viewFieldsChanged);
    }
    s.bTravel = wrap360(s.bTravel);
    double b = s.bTravel;
    if (!m.circling && reflectAtExtent(s.planExtent, next, b)) s.bTravel = wrap360(b);
    if (m.followTerrain) {
        double ground;
        // Over ground the terrain replaces the path's level, including any height step just taken;
        // where there is none the path level stays.
        if (groundUnder(v, next.x, next.y, ground)) next.z = ground + s.aboveGround;
    }
    m.previousPoint = eye;
    // Also carries the level into the next frame, which reads nextPoint.z and not the camera.
    m.nextPoint = next;
    putEye(c, next);
    c.bear = wrap360(s.driveView + s.bTravel);
    m.savedTravel = s.bTravel;
    call(v.motionHooks.drivingFieldsChanged);
}

// Path steps of a played flight up to motion time t; true when it reached its end.
bool flightPathSteps(MotionFlags& m, int64_t t)
{
    const int n = int(m.wayPoints.size());
    if (n < 1) return true;
    // Clamping lets flightSegment start at -2 or -1 and pass through these run-up steps as a stand
    // at way point 0.
    auto at = [&](int i) -> const FlightRecord& { return m.wayPoints[size_t(std::clamp(i, 0, n - 1))]; };
    while (m.nextStepTime <= t) {
        m.nextStepTime += kPathStepMs;
        ++m.flightSegment;
        // A segment needs a way point after it. With 3 way points segment 1 is the last; reaching
        // 2 ends the flight, or goes back to 0 when it repeats.
        if (m.flightSegment + 1 >= n) {
            if (!m.repeatFlight) return true;
            m.flightSegment = 0;
        }
        m.playedFrame = std::max(m.flightSegment, 0);
        const FlightRecord& a = at(m.flightSegment);
        const FlightRecord& b = at(m.flightSegment + 1);
        m.previousPoint = {a.east, a.north, a.level};
        m.nextPoint = {b.east, b.north, b.level};
        m.previousBear = a.bear;
        m.nextBear = b.bear;
        m.previousPitch = a.pitch;
        m.nextPitch = b.pitch;
    }
    return false;
}

// One frame of a played flight; true when it ended (the eye then stands at the last way point).
bool flightStep(ViewerState& v)
{
    MotionFlags& m = v.motion;
    Camera& c = v.settings.camera;
    // Looks ahead by the mean drawing time of the last three steps, at least 10 ms, so the eye
    // stands where the flight will be at about the time the picture is ready.
    int64_t lookAhead = std::max<int64_t>(m.stepTimeSum / 3, kMinLookAheadMs);
    int64_t t = m.clockMs + lookAhead;
    FlightRecord eye;
    bool ended = flightPathSteps(m, t);
    if (ended) {
        eye = m.wayPoints.empty() ? FlightRecord{c.eyeX, c.eyeY, c.eyeZ, c.bear, c.pitch} : m.wayPoints.back();
        // A flight that ran to its end leaves nothing to resume, and stopMotion, seeing frame 0,
        // will not write a frame back.
        m.playedFrame = m.resumeFrame = 0;
    } else {
        // The fraction of the current second that has passed: with nextStepTime 3000 and t 2400 it
        // is (2400 - 3000 + 1000) x 0.001 = 0.4.
        double f = std::clamp((t - m.nextStepTime + kPathStepMs) * 0.001, 0.0, 1.0);
        FlightRecord a{m.previousPoint.x, m.previousPoint.y, m.previousPoint.z, m.previousBear, m.previousPitch};
        FlightRecord b{m.nextPoint.x, m.nextPoint.y, m.nextPoint.z, m.nextBear, m.nextPitch};
        eye = between(a, b, f);
        m.resumeFrame = m.playedFrame;
    }
    c.eyeX = eye.east;
    c.eyeY = eye.north;
    c.eyeZ = eye.level;
    c.bear = wrap360(eye.bear);
    c.pitch = eye.pitch;
    if (m.followTerrain) {
        double ground;
        if (groundUnder(v, c.eyeX, c.eyeY, ground)) c.eyeZ = ground + v.settings.aboveGround;
        c.pitch = 0;
    }
    // Keeps the relation driving relies on, view bearing = travel bearing + driveView, so a drive
    // can take over from here.
    v.settings.bTravel = wrap360(c.bear - v.settings.driveView);
    v.persp.viewChanged = true;
    call(v.motionHooks.viewFieldsChanged);
    return ended;
}

// The eye at Rotate's start point k (0 west, 1 north, 2 east, 3 south of the origin) at radius r.
void placeRotateEye(ViewerState& v, int k, double r, double ground)
{
    struct Side {
        double east, north, driveView, bear;
    };
    static constexpr Side kSides[4] = {
        {-1, 0, 180, 90},  // west, looking east
        {0, 1, 270, 180},  // north, looking south
        {1, 0, 0, 270},    // east, looking west
        {0, -1, 90, 0},    // south, looking north
    };
    const Side& side = kSides[k];
    ViewSettings& s = v.settings;
    Camera& c = s.camera;
    c.eyeX = side.east * r;
    c.eyeY = side.north * r;
    c.eyeZ = ground + 0.3 * r;
    c.bear = side.bear;
    c.pitch = overviewPitch(c.exag);
    s.driveView = side.driveView;
    // The circumference in kilometres times 60, which is one turn a minute: for r = 100 it is 37.7
    // km/h, or 10.47 m/s along 628 m. Above 100 km/h the speed is halved, giving a turn in two
    // minutes.
    s.driveSpeed = r * 0.006283 * 60;
    if (s.driveSpeed > 100) s.driveSpeed *= 0.5;
}

bool wholeModelInView(ViewerState& v)
{
    ViewState& view = v.view;
    // the test needs a viewport; without a window take the batch picture's
    view.semiWidth = 0.5 * (v.persp.clientWidth > 0 ? v.persp.clientWidth : 800);
    view.semiHeight = 0.5 * (v.persp.clientHeight > 0 ? v.persp.clientHeight : 600);
    return !AnyTriangleOutside(v.store, v.settings.camera, view);
}

}  // namespace

// ---- Clock ------------------------------------------------------------------------------

int64_t motionNowMs(const ViewerState& v)
{
    if (v.clock.nowMs) return v.clock.nowMs();
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so a running motion does not
    // either.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void motionWaitUntilMs(const ViewerState& v, int64_t ms)
{
    if (v.clock.waitUntilMs) return v.clock.waitUntilMs(ms);
    // A time already past returns at once, so a slow picture uses up its own pause.
    int64_t left = ms - motionNowMs(v);
    if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left));
}

// ---- Single steps -----------------------------------------------------------------------

Vec3 lineOfSightStep(const ViewSettings& s)
{
    Mat43 m;
    RotateX(m, s.camera.pitch * kDegToRad);
    RotateZ(m, -s.camera.bear * kDegToRad);
    // The level is divided by the exaggeration because drawing multiplies it; an exaggeration of 0
    // counts as 1 to avoid dividing by zero.
    ScaleZ(m, s.camera.exag != 0 ? 1 / s.camera.exag : 1);
    return TransformVector({0, s.moveStep, 0}, m);
}

void stepEye(ViewerState& v, EyeStep step)
{
    Camera& c = v.settings.camera;
    MotionFlags& m = v.motion;
    const double s = v.settings.moveStep;
    const double rise = s / (c.exag != 0 ? c.exag : 1);
    Vec3 d;
    switch (step) {
    case EyeStep::Towards: d = lineOfSightStep(v.settings); break;
    case EyeStep::Away: d = lineOfSightStep(v.settings) * -1; break;
    case EyeStep::Forward: d = alongBearing(c.bear, s); break;
    case EyeStep::Backward: d = alongBearing(c.bear, -s); break;
    case EyeStep::Higher:
    case EyeStep::Lower: {
        double sign = step == EyeStep::Higher ? 1 : -1;
        d = {0, 0, sign * rise};
        // The eye is moved at once below, and the same amount is noted for the path, since
        // driveStep sets the level from nextPoint and would otherwise undo the step.
        m.heightShift += sign * rise;
        m.heightPending = true;
        break;
    }
    case EyeStep::Left:
    case EyeStep::Right: {
        double sign = step == EyeStep::Left ? -1 : 1;
        if (m.driving) {
            m.lateralShift += sign * s;
            m.lateralPending = true;
            // The eye is not moved here, because driveStep applies the shift to its next point;
            // doing both would count it twice.
            return;
        }
        d = alongBearing(c.bear + sign * 90, s);
        break;
    }
    }
    putEye(c, eyeOf(c) + d);
    v.persp.viewChanged = true;
}

void putEyeOnGround(ViewerState& v)
{
    Camera& c = v.settings.camera;
    double level;
    if (groundUnder(v, c.eyeX, c.eyeY, level)) c.eyeZ = level + v.settings.aboveGround;
    c.pitch = 0;
    v.persp.viewChanged = true;
    call(v.motionHooks.viewFieldsChanged);
}

// ---- Motion -----------------------------------------------------------------------------

bool startMotion(ViewerState& v, const std::string& flightFile)
{
    MotionFlags& m = v.motion;
    // A drive needs no file, so callers that drive must set driving first, or the empty file name
    // would be read as a flight.
    if (!m.driving) {
        std::vector<FlightRecord> points;
        if (!loadFlight(v, flightFile, points)) return false;
        // Replaced only after a successful read, so a failed one leaves the current way points in
        // place.
        m.wayPoints = std::move(points);
        m.flightPlaying = true;
        m.flightSegment = -2;  // the first motion step makes two path steps, onto way point 0
    }
    armMotion(v);
    return true;
}

void stopMotion(ViewerState& v)
{
    MotionFlags& m = v.motion;
    ViewSettings& s = v.settings;
    m.flightPlaying = false;
    m.wayPoints.clear();
    // Must come before playedFrame is cleared. At frame 0 the earlier resumeFrame is kept.
    if (m.playedFrame > 0) m.resumeFrame = m.playedFrame;
    s.bTravel = wrap360(s.camera.bear - s.driveView);
    m.playedFrame = 0;
    m.driving = m.circling = m.spinning = false;
    m.heightPending = m.steeringChanged = m.lateralPending = false;
    m.steering = m.lateralShift = m.heightShift = 0;
    // Also ends a shake in progress: earthquake tests this flag after each pause, and a pause that
    // takes input can lead here.
    m.quaking = false;
    v.store.baseColoursComputed = v.store.shadingComputed = v.store.statisticsComputed = false;
    v.persp.viewChanged = true;
    call(v.motionHooks.viewFieldsChanged);
}

bool motionRunning(const ViewerState& v)
{
    const MotionFlags& m = v.motion;
    return m.flightPlaying || m.driving || m.furnitureFlying;
}

bool motionStep(ViewerState& v)
{
    MotionFlags& m = v.motion;
    // furniture can only fly once its module answers the hook; otherwise the loop may sleep
    if (m.furnitureFlying && !v.motionHooks.advanceFurniture) m.furnitureFlying = false;
    if (!motionRunning(v)) return true;

    // the motion clock: wall time, one frame's share capped so a pause does not make the eye leap
    int64_t now = motionNowMs(v);
    // After a pause of 2 s the eye moves on by 250 ms. The rest is dropped, not caught up, since
    // lastWallMs moves to the present; a clock that runs backwards counts as 0.
    int64_t elapsed = std::clamp<int64_t>(now - m.lastWallMs, 0, kMaxFrameMs);
    m.lastWallMs = now;
    m.clockMs += elapsed;

    bool ended = false;
    if (m.driving) {
        driveStep(v, elapsed);
        v.persp.viewChanged = true;
    } else if (m.flightPlaying) {
        ended = flightStep(v);
    }

    int64_t drawStart = motionNowMs(v);
    if (m.furnitureFlying) {
        traceLogf("times t %d curTime %d frameTime %d\n", int((m.clockMs - m.nextStepTime + 1000) / 1000),
                  int(m.clockMs), int(m.nextStepTime));
        if (!v.motionHooks.advanceFurniture(elapsed * 0.001)) m.furnitureFlying = false;
    }
    if (ended) {
        // Cleared after flightStep has returned, because that step still reads the last way point
        // for the final picture.
        m.flightPlaying = false;
        m.wayPoints.clear();
        v.settings.bTravel = wrap360(v.settings.camera.bear - v.settings.driveView);
    }
    call(v.motionHooks.redraw);
    call(v.motionHooks.present);
    // the frame the user sees: from the last picture on the screen to this one, so the loop's
    // time between steps counts as well as the redraw (the first frame: this step alone)
    const int64_t shown = motionNowMs(v);
    const int64_t since = m.lastPictureMs >= 0 ? m.lastPictureMs : drawStart;
    m.lastPictureMs = shown;
    m.frameTimes[m.frameIndex] = int(std::clamp<int64_t>(shown - since, 0, kPathStepMs));
    m.frameTimeSum = m.frameTimes[0] + m.frameTimes[1] + m.frameTimes[2];
    // Counts the work of this step alone, for the flight's look-ahead, while frameTimes also holds
    // the wait between steps, for the displayed rate.
    m.stepTimes[m.frameIndex] = int(std::clamp<int64_t>(shown - drawStart, 0, kPathStepMs));
    m.stepTimeSum = m.stepTimes[0] + m.stepTimes[1] + m.stepTimes[2];
    m.frameIndex = (m.frameIndex + 1) % 3;
    call(v.motionHooks.frameRateChanged);
    return ended || !motionRunning(v);
}

// ---- Driving ----------------------------------------------------------------------------

void startDriving(ViewerState& v)
{
    // Has to come first: it clears driving along with the other flags. The same order holds in
    // startSpin and startRotate.
    stopMotion(v);
    v.motion.driving = true;
    v.persp.viewChanged = true;
    startMotion(v, std::string());
    v.settings.bTravel = wrap360(v.settings.camera.bear - v.settings.driveView);
    v.motion.savedTravel = v.settings.bTravel;
}

void startSpin(ViewerState& v)
{
    stopMotion(v);
    call(v.motionHooks.redrawPlan);
    MotionFlags& m = v.motion;
    // Driving makes motionStep call driveStep; there spinning is tested before circling, so the
    // eye turns without leaving its place.
    m.circling = m.spinning = m.driving = true;
    v.persp.viewChanged = true;
    startMotion(v, std::string());
    v.settings.bTravel = wrap360(v.settings.camera.bear - v.settings.driveView);
}

double rotateRadius(ViewerState& v)
{
    const ModelStore& st = v.store;
    double dx = st.maximum[0] - st.minimum[0], dy = st.maximum[1] - st.minimum[1];
    // A plan of 300 by 400 has a diagonal of 500 and starts at 312.5; the minimum of 1 keeps an
    // empty or tiny model from giving radius 0.
    double r = std::max(1.0, 0.625 * std::sqrt(dx * dx + dy * dy));
    double ground;
    int32_t search = 0;
    if (!GroundLevelAt(st, 0, 0, ground, search)) ground = 0.5 * (st.minimum[2] + st.maximum[2]);
    // the radius only grows: from each side the fewest growth steps after which the model fits
    for (int k = 0; k < 4; ++k) {
        auto fitsAfter = [&](int steps) {
            placeRotateEye(v, k, r * std::pow(kRotateGrowth, steps), ground);
            return wholeModelInView(v);
        };
        int steps = 0;
        // The test at 0 gives the bisection its failing lower end and skips the search when the
        // radius already fits. Up to 80 steps allow a factor of about 7.2 per side, found in at
        // most 7 more tests, provided that a larger radius keeps fitting.
        if (!fitsAfter(0)) {
            int lo = 0, hi = kRotateTries;  // lo fails; hi fits, or is as far as the search goes
            while (hi - lo > 1) {
                int mid = (lo + hi) / 2;
                (fitsAfter(mid) ? hi : lo) = mid;
            }
            steps = hi;
        }
        r *= std::pow(kRotateGrowth, steps);
    }
    // The trials leave the eye wherever the last one stood, so it is placed once more. South has
    // bearing 0 and driveView 90, hence travel 270 and theta -180 degrees, for which driveStep's
    // circle gives (0, -r): the drive starts without a jump.
    placeRotateEye(v, 3, r, ground);
    return r;
}

void startRotate(ViewerState& v)
{
    stopMotion(v);
    MotionFlags& m = v.motion;
    m.driving = false;
    // Otherwise driveStep would replace the circle's level with the terrain's in each frame.
    m.followTerrain = false;
    double r = rotateRadius(v);
    call(v.motionHooks.viewFieldsChanged);
    call(v.motionHooks.redrawPlan);
    v.settings.curveRadius = r;  // the circle Rotate found, about the origin
    m.circling = m.driving = true;
    v.persp.viewChanged = true;
    v.flightRecords.clear();
    call(v.motionHooks.titleChanged);
    startMotion(v, std::string());
    v.settings.bTravel = wrap360(v.settings.camera.bear - v.settings.driveView);
    call(v.motionHooks.drivingFieldsChanged);
}

void steerDriving(ViewerState& v, double degrees)
{
    MotionFlags& m = v.motion;
    if (m.driving) {
        m.steering += degrees;
        m.steeringChanged = true;
        return;
    }
    v.settings.bTravel += degrees;
    v.settings.camera.bear += degrees;
    v.persp.viewChanged = true;
}

double fastSpeed(double speed)
{
    // The scaling looks at the speed after the step: 90 becomes 95, while 98 becomes 103 and then
    // 128.75. Negative speeds change by plain steps of 5.
    double r = speed + 5;
    if (r > 100) r *= 1.25;
    return std::clamp(r, -kMaxDriveSpeed, kMaxDriveSpeed);
}

double slowSpeed(double speed)
{
    double r = speed - 5;
    if (r > 100) r *= 0.8;
    return std::clamp(r, -kMaxDriveSpeed, kMaxDriveSpeed);
}

double radiusToLeft(double radius)
{
    // From 9000 a click would give 10800, beyond the limit, so the path becomes straight (0); the
    // next clicks give -10000 and then about -8333.
    if (radius > 0) return radius * kRadiusGrowth > kWidestCurve ? 0 : radius * kRadiusGrowth;
    if (radius == 0) return -kWidestCurve;
    return radius * kRadiusShrink;
}

double radiusToRight(double radius)
{
    if (radius < 0) return radius * kRadiusGrowth < -kWidestCurve ? 0 : radius * kRadiusGrowth;
    if (radius == 0) return kWidestCurve;
    return radius * kRadiusShrink;
}

void drivingHeightStep(ViewerState& v, int direction)
{
    ViewSettings& s = v.settings;
    MotionFlags& m = v.motion;
    const double step = s.moveStep / (s.camera.exag != 0 ? s.camera.exag : 1);
    const double sign = direction < 0 ? -1 : 1;
    m.heightPending = true;
    if (m.followTerrain) {
        s.aboveGround = std::max(0.0, s.aboveGround + sign * 0.5 * step);
        if (!m.driving) putEyeOnGround(v);
    } else {
        s.camera.eyeZ += sign * 0.5 * step;
        m.heightShift += sign * step;
    }
    v.persp.viewChanged = true;
    call(v.motionHooks.viewFieldsChanged);
}

void resetDriving(ViewerState& v)
{
    stopMotion(v);
    call(v.motionHooks.redrawPlan);
    v.settings.driveSpeed = 20;
    v.settings.curveRadius = 0;
}

// Three frames of 40 ms sum to 120, giving 3000 / 120 + 1 = 26; the test also keeps the integer
// division from a zero sum.
int motionFrameRate(const MotionFlags& m) { return m.frameTimeSum >= 1 ? 3000 / m.frameTimeSum + 1 : 0; }

double overviewPitch(double exag)
{
    // The height 0.3 r times the exaggeration, over r: with exaggeration 1 the sine is 0.3 and the
    // pitch about -17.5 degrees.
    double sine = 0.3 * exag;
    if (!std::isfinite(sine)) sine = 1;
    return -std::asin(std::clamp(sine, -1.0, 1.0)) * kRadToDeg;
}

// ---- Shaking ----------------------------------------------------------------------------

void earthquake(ViewerState& v)
{
    stopMotion(v);
    v.flightRecords.clear();
    call(v.motionHooks.titleChanged);
    MotionFlags& m = v.motion;
    m.quaking = true;
    Camera& c = v.settings.camera;
    const Vec3 home = eyeOf(c);
    const double b = c.bear * kDegToRad, half = 0.5 * v.settings.moveStep;
    // The first displacement is at right angles to the view, to its right: for bearing 0 it points
    // east.
    const Vec3 shakes[2] = {home + Vec3{half * std::cos(b), -half * std::sin(b), 0},
                            home + Vec3{0, 0, 0.5 * v.settings.aboveGround}};
    auto showAt = [&](Vec3 p) {
        putEye(c, p);
        v.persp.viewChanged = true;
        call(v.motionHooks.redraw);
        // the loop does not run while the earth shakes: each picture is put on the screen here
        call(v.motionHooks.present);
    };
    // a pause that takes input ends early when Escape stopped the shake
    auto pauseUntil = [&](int64_t ms) {
        if (v.motionHooks.pauseTakingInput) v.motionHooks.pauseTakingInput(ms);
        else motionWaitUntilMs(v, ms);
        return m.quaking;
    };
    for (const Vec3& shaken : shakes) {
        const int64_t start = motionNowMs(v);
        // Passes of exactly 400 ms begin at 0 to 6000, so time ends a phase after 16; the count of
        // 100 bounds the loop when pauses return early.
        for (int i = 0; m.quaking && i < kQuakePasses && motionNowMs(v) - start <= kQuakePhaseMs; ++i) {
            const int64_t pass = motionNowMs(v);
            showAt(shaken);
            // Both pauses are measured from the start of the pass, so drawing time is part of them
            // and does not lengthen the pass.
            if (!pauseUntil(pass + kQuakeHalfMs)) break;
            showAt(home);
            pauseUntil(pass + kQuakePassMs);
        }
    }
    m.quaking = false;
    // A break can leave the eye displaced, so the stored position is put back as it was, without
    // any arithmetic.
    putEye(c, home);
    v.persp.viewChanged = true;
}

// ---- Flights ----------------------------------------------------------------------------

bool recordFlight(ViewerState& v)
{
    if (v.flightRecords.size() >= kMaxFlightRecords) return false;
    const Camera& c = v.settings.camera;
    v.flightRecords.push_back({c.eyeX + v.store.offsetEast, c.eyeY + v.store.offsetNorth, c.eyeZ, c.bear, c.pitch});
    call(v.motionHooks.titleChanged);
    return true;
}

bool undoFlight(ViewerState& v)
{
    if (v.flightRecords.empty()) return false;
    v.flightRecords.pop_back();
    call(v.motionHooks.titleChanged);
    return true;
}

bool startFlight(ViewerState& v, const std::string& flightFile, int fromFrame)
{
    std::vector<FlightRecord> points;
    // Read before stopMotion, so that a bad file does not interrupt a motion already running.
    if (!loadFlight(v, flightFile, points)) return false;
    stopMotion(v);
    MotionFlags& m = v.motion;
    int n = int(points.size());
    int from = std::clamp(fromFrame, 0, n - 1);
    m.wayPoints = std::move(points);
    m.flightPlaying = true;
    m.playedFrame = 0;
    // Set after stopMotion, which may write resumeFrame itself. A frame past the end starts at the
    // last way point: 9 of 5 becomes 4.
    m.resumeFrame = from;
    m.flightSegment = from - 2;  // two path steps on the first motion step, onto way point `from`
    armMotion(v);
    v.settings.bTravel = wrap360(v.settings.camera.bear - v.settings.driveView);
    return true;
}

FlightRecord flightFrameAt(const std::vector<FlightRecord>& wayPoints, double seconds)
{
    if (wayPoints.empty()) return FlightRecord{};
    const size_t n = wayPoints.size();
    // Written as a negation so that NaN also gives the first way point.
    if (!(seconds > 0)) return wayPoints.front();
    double whole = std::floor(seconds);
    // Compared as doubles before the conversion to size_t, which a huge or infinite time would
    // overflow. With 3 way points, 1.25 lies a quarter of the way from point 1 to 2, and 2 or more
    // gives the last.
    if (whole + 1 >= double(n)) return wayPoints.back();
    size_t i = size_t(whole);
    return between(wayPoints[i], wayPoints[i + 1], seconds - whole);
}
