#include "viewer/windows/motion_commands.h"

#include <cmath>

#include "platform/core/trace.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/viewer_panels.h"

namespace {

constexpr size_t kMaxFlightRecords = 1000;

void moved(ViewerState& v)
{
    markViewChanged(v);
    requestRedraw(v);
}

void moveBy(ViewerState& v, Vec3 d)
{
    Camera& c = v.settings.camera;
    c.eyeX += d.x;
    c.eyeY += d.y;
    c.eyeZ += d.z;
    moved(v);
}

// Horizontal unit step along the bearing (north is 0 degrees, east 90).
Vec3 alongBearing(double bearing, double step)
{
    return {std::sin(bearing * kDegToRad) * step, std::cos(bearing * kDegToRad) * step, 0};
}

void later(const char* what)
{
    traceLog("\n");
    traceLog(what);
    traceLog(": comes with the motion\n");
}

}  // namespace

Vec3 lineOfSightStep(const ViewSettings& s)
{
    Mat43 m;
    RotateX(m, s.camera.pitch * kDegToRad);
    RotateZ(m, -s.camera.bear * kDegToRad);
    ScaleZ(m, s.camera.exag != 0 ? 1 / s.camera.exag : 1);
    return TransformVector({0, s.moveStep, 0}, m);
}

void showMovePanel(ViewerState& v, int) { showViewerPanel(v, ViewerPanel::Move); }
void moveTowards(ViewerState& v, int) { moveBy(v, lineOfSightStep(v.settings)); }
void moveAway(ViewerState& v, int) { moveBy(v, lineOfSightStep(v.settings) * -1); }
void moveForward(ViewerState& v, int) { moveBy(v, alongBearing(v.settings.camera.bear, v.settings.moveStep)); }
void moveBackward(ViewerState& v, int) { moveBy(v, alongBearing(v.settings.camera.bear, -v.settings.moveStep)); }
void moveHigher(ViewerState& v, int) { moveBy(v, {0, 0, v.settings.moveStep}); }
void moveLower(ViewerState& v, int) { moveBy(v, {0, 0, -v.settings.moveStep}); }
void moveLeft(ViewerState& v, int)
{
    if (v.motion.driving) return steerDriving(v, -5);
    moveBy(v, alongBearing(v.settings.camera.bear - 90, v.settings.moveStep));
}
void moveRight(ViewerState& v, int)
{
    if (v.motion.driving) return steerDriving(v, 5);
    moveBy(v, alongBearing(v.settings.camera.bear + 90, v.settings.moveStep));
}

void putOnGround(ViewerState& v, int)
{
    Camera& c = v.settings.camera;
    double level = 0;
    int32_t search = 0;
    if (GroundLevelAt(v.store, c.eyeX, c.eyeY, level, search)) c.eyeZ = level + v.settings.aboveGround;
    c.pitch = 0;
    moved(v);
}

void toggleFollowTerrain(ViewerState& v, int)
{
    v.motion.followTerrain = !v.motion.followTerrain;
    markViewChanged(v);
}

void earthquake(ViewerState&, int) { later("Earthquake"); }
void showDrivingPanel(ViewerState& v, int) { showViewerPanel(v, ViewerPanel::Driving); }
void startSpin(ViewerState&, int) { later("Spin"); }
void startRotate(ViewerState&, int) { later("Rotate"); }
void flyPath(ViewerState&, int) { later("Fly Path"); }
void newFlight(ViewerState& v, int) { v.flightRecords.clear(); }

void recordFlight(ViewerState& v, int)
{
    if (v.flightRecords.size() >= kMaxFlightRecords) return;
    const Camera& c = v.settings.camera;
    v.flightRecords.push_back({c.eyeX, c.eyeY, c.eyeZ});
}

void undoFlight(ViewerState& v, int)
{
    if (!v.flightRecords.empty()) v.flightRecords.pop_back();
}

void saveFlight(ViewerState&, int) { later("Save Flight"); }
void beginFlight(ViewerState& v, int) { v.motion.playedFrame = 0; }
void continueFlight(ViewerState&, int) { later("Continue Flight"); }
void repeatFlight(ViewerState& v, int) { v.motion.repeatFlight = !v.motion.repeatFlight; }
void stopFlight(ViewerState& v, int) { stopMotion(v); }
void flyFurniture(ViewerState&, int) { later("Fly Furniture"); }

void steerDriving(ViewerState&, double) { later("Steering"); }

void changeDriveSpeed(ViewerState& v, double step) { v.settings.driveSpeed += step; }

void startFlightFromFile(ViewerState&) { later("Flight file"); }

bool motionRunning(const ViewerState& v)
{
    const MotionFlags& m = v.motion;
    return m.flightPlaying || m.driving || m.furnitureFlying;
}

bool motionStep(ViewerState& v)
{
    // no motion runs yet: a flag left set is cleared so the loop can sleep
    stopMotion(v);
    return true;
}

void stopMotion(ViewerState& v)
{
    MotionFlags& m = v.motion;
    m.flightPlaying = m.driving = m.furnitureFlying = m.spinning = m.circling = false;
}
