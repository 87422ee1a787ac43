// The Move and Fly commands, one function each. The single steps move the eye now; driving,
// spinning, circling, flights and the earthquake run as motions that come with the motion
// module, and until then say so in the trace.
#pragma once

#include "engine/view_geometry.h"

struct ViewerState;

// The step along the line of sight: (0, moveStep, 0) turned by pitch and bearing, its level
// divided by the exaggeration.
Vec3 lineOfSightStep(const ViewSettings& s);

void showMovePanel(ViewerState& v, int id);
void moveTowards(ViewerState& v, int id);
void moveAway(ViewerState& v, int id);
void moveForward(ViewerState& v, int id);
void moveBackward(ViewerState& v, int id);
void moveHigher(ViewerState& v, int id);
void moveLower(ViewerState& v, int id);
void moveLeft(ViewerState& v, int id);
void moveRight(ViewerState& v, int id);
void putOnGround(ViewerState& v, int id);
void toggleFollowTerrain(ViewerState& v, int id);
void earthquake(ViewerState& v, int id);
void showDrivingPanel(ViewerState& v, int id);
void startSpin(ViewerState& v, int id);
void startRotate(ViewerState& v, int id);
void flyPath(ViewerState& v, int id);
void newFlight(ViewerState& v, int id);
void recordFlight(ViewerState& v, int id);
void undoFlight(ViewerState& v, int id);
void saveFlight(ViewerState& v, int id);
void beginFlight(ViewerState& v, int id);
void continueFlight(ViewerState& v, int id);
void repeatFlight(ViewerState& v, int id);
void stopFlight(ViewerState& v, int id);
void flyFurniture(ViewerState& v, int id);

// Driving: steer by `degrees`, change the speed by `step`.
void steerDriving(ViewerState& v, double degrees);
void changeDriveSpeed(ViewerState& v, double step);
// A flight file named in v.flightFileName starts playing.
void startFlightFromFile(ViewerState& v);

// What the idle step asks: is a motion running, and one step of it (true when finished).
bool motionRunning(const ViewerState& v);
bool motionStep(ViewerState& v);
// Stops every motion (closes a played flight, clears driving and furniture flight).
void stopMotion(ViewerState& v);
