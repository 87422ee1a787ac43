// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/view_geometry.h"

#include <cmath>

#include "engine/store_access.h"

// Builds affine transforms for row vectors, turns a camera into a view matrix, places a default
// camera over a model, and finds the ground level under a plan point. The builders append a step
// after those already in the matrix, so the order of calls is the order a point goes through them.
// The ground search walks from triangle to triangle and hands its last hit back to the caller, so
// a nearby query starts close to its answer.
double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }

Vec3 Normalise(Vec3 a)
{
    double l = Length(a);
    return l == 0 ? a : a * (1 / l);
}

// The rows R0 to R2 are directions and skip b's translation; only the origin row T picks it up.
Mat43 Multiply(const Mat43& a, const Mat43& b)
{
    Mat43 m;
    m.R0 = TransformVector(a.R0, b);
    m.R1 = TransformVector(a.R1, b);
    m.R2 = TransformVector(a.R2, b);
    m.T = TransformPoint(a.T, b);
    return m;
}

Mat43 TranslationMatrix(Vec3 v)
{
    Mat43 m;
    m.T = v;
    return m;
}

Mat43 ScaleMatrix(double sx, double sy, double sz)
{
    Mat43 m;
    m.R0 = {sx, 0, 0};
    m.R1 = {0, sy, 0};
    m.R2 = {0, 0, sz};
    return m;
}

// A positive angle turns y towards z; RotationY turns z towards x, and RotationZ x towards y.
Mat43 RotationX(double a)
{
    double co = std::cos(a), si = std::sin(a);
    Mat43 m;
    m.R1 = {0, co, si};
    m.R2 = {0, -si, co};
    return m;
}

Mat43 RotationY(double a)
{
    double co = std::cos(a), si = std::sin(a);
    Mat43 m;
    m.R0 = {co, 0, -si};
    m.R2 = {si, 0, co};
    return m;
}

Mat43 RotationZ(double a)
{
    double co = std::cos(a), si = std::sin(a);
    Mat43 m;
    m.R0 = {co, si, 0};
    m.R1 = {-si, co, 0};
    return m;
}

void Translate(Mat43& m, Vec3 v) { m.T = m.T + v; }
void Scale(Mat43& m, double sx, double sy, double sz) { m = Multiply(m, ScaleMatrix(sx, sy, sz)); }
void RotateX(Mat43& m, double a) { m = Multiply(m, RotationX(a)); }
void RotateY(Mat43& m, double a) { m = Multiply(m, RotationY(a)); }
void RotateZ(Mat43& m, double a) { m = Multiply(m, RotationZ(a)); }

Mat43 BuildViewMatrix(const Camera& cam, ViewState& v)
{
    Mat43 m;
    ResetMatrix(m);
    Translate(m, {-cam.eyeX, -cam.eyeY, -cam.eyeZ});
    // Must follow the translation, so that heights stretch about the eye and not about level 0.
    ScaleZ(m, cam.exag);
    RotateZ(m, cam.bear * kDegToRad);
    RotateX(m, -(90 + cam.pitch) * kDegToRad);
    // Makes the picture edges x = ±z and y = ±z, and the screen plane z = 1: with focal 0.4, a
    // point 0.4 m ahead gets z = 1. The viewport half sizes and focal are divisors and must not be
    // 0.
    Scale(m, 1 / (v.metresPerPixelX * v.semiWidth), 1 / (v.metresPerPixelY * v.semiHeight), -1 / cam.focal);
    v.viewMatrix = m;
    v.zFar = (cam.farPlane > 0 ? cam.farPlane : kFarDefault) / cam.focal;
    return m;
}

bool ResetView(ViewSettings& s, const ModelStore& store)
{
    const double* mn = storeMinimum(store);
    const double* mx = storeMaximum(store);
    Camera& c = s.camera;
    c.eyeX = (mn[0] + mx[0]) / 2;
    c.eyeY = mn[1];
    // Levels 0 to 100 put the eye at 150; with northings 0 to 1000 the pitch below is atan2(-100,
    // 500), about -11.3 degrees.
    c.eyeZ = mx[2] + (mx[2] - mn[2]) * 0.5;

    c.bear = 0;
    s.cspace = 1;
    s.gspace = 10;
    s.aboveGround = 5;
    s.driveView = 0;
    s.driveSpeed = 30;
    s.curveRadius = 0;

    double midLevel = (mn[2] + mx[2]) / 2, midNorth = (mn[1] + mx[1]) / 2;
    c.pitch = std::atan2(midLevel - c.eyeZ, midNorth - c.eyeY) * kRadToDeg;

    double width = mx[0] - mn[0], depth = mx[1] - mn[1];
    s.planExtent = {mn[0] - 0.05 * width, mn[1] - 0.05 * depth, mx[0] + 0.05 * width, mx[1] + 0.05 * depth};

    if (s.ltpitch == kStartLightPitch && s.ltbear == kStartLightBearing) return false;
    s.ltpitch = kStartLightPitch;
    s.ltbear = kStartLightBearing;
    return true;
}

bool GroundLevelAt(const ModelStore& store, double east, double north, double& level, int32_t& lastSearch)
{
    const TriangleRecord* tris = storeTriangles(store);
    const int32_t nTri = storeTriangleCount(store);
    if (nTri < 1) return false;
    const Vec3 q{east, north, 0};

    // A remembered index may not fit this store, so one out of range restarts at triangle 0.
    int32_t cur = lastSearch >= 0 && lastSearch < nTri ? lastSearch : 0;
    Vec3 c[3];
    // corners of a triangle; false when a vertex index is outside the points
    auto corners = [&](int32_t t) {
        for (int k = 0; k < 3; ++k)
            if (!storeModelPoint(store, tris[t].vertex[k], c[k])) return false;
        return true;
    };
    // Edge k lies opposite corner k. neighbourEdge gives the same edge's number in the neighbour,
    // from which the walk works out its corners there.
    auto across = [&](int32_t t, int k, int32_t& next, int& edge) {
        if (!hasNeighbour(tris[t], k, nTri)) return false;
        next = tris[t].neighbour[k];
        edge = tris[t].neighbourEdge[k];
        return true;
    };

    // every step enters a triangle; a walk longer than the model is a cycle in a corrupt graph
    int64_t steps = 0;
    auto tooLong = [&] { return ++steps > nTri; };
    if (!corners(cur)) return false;
    int e = 0;
    bool found = false;
    for (;;) {
        // (i) turn around the pivot A = corner e
        Vec3 A = c[e];
        for (;;) {
            Vec3 B = c[(e + 2) % 3];
            if (PlanCross(q, B, A) >= 0) break;
            int32_t next;
            int edge;
            if (!across(cur, (e + 1) % 3, next, edge) || tooLong()) return false;
            cur = next;
            if (!corners(cur)) return false;
            // Anticlockwise neighbours run along a shared edge in opposite directions, so A,
            // corner e before the step, is now corner edge + 1.
            e = (edge + 1) % 3;
        }
        // (ii) step across A -> K while q lies to its right
        for (;;) {
            Vec3 K = c[(e + 1) % 3];
            if (PlanCross(q, A, K) >= 0) break;
            int32_t next;
            int edge;
            if (!across(cur, (e + 2) % 3, next, edge) || tooLong()) return false;
            cur = next;
            if (!corners(cur)) return false;
            e = (edge + 2) % 3;
        }
        // (iii) test the far edge D -> E, walking on across it
        bool restart = false;
        for (;;) {
            Vec3 D = c[(e + 1) % 3], E = c[(e + 2) % 3];
            if (PlanCross(q, D, E) >= 0) {
                found = true;
                break;
            }
            int32_t next;
            int j;
            if (!across(cur, e, next, j) || tooLong()) return false;
            cur = next;
            if (!corners(cur)) return false;
            double side = PlanCross(q, c[j], A);
            if (side == 0) {
                e = j;
                restart = true;
                break;
            }
            // The line from A through the new corner j splits the triangle; e becomes the corner
            // opposite the edge on q's side, which is tested next.
            e = side < 0 ? (j + 2) % 3 : (j + 1) % 3;
        }
        if (found) break;
        if (!restart) return false;
    }
    lastSearch = cur;
    // The triangle counts as found, but level keeps the caller's value.
    if (!triangleActive(tris[cur])) return true;

    Vec3 a = c[1] - c[0], b = c[2] - c[0];
    Vec3 n = Cross(a, b);
    // A triangle without upward plan area gives plane 0, avoiding the division. Corners (0,0,10),
    // (10,0,10), (0,10,20) give n = (0,-100,100); at (2,5) the plane is 15 and level 17.
    double plane = n.z <= 0 ? 0 : c[0].z - (n.x * (q.x - c[0].x) + n.y * (q.y - c[0].y)) / n.z;
    level = plane + 2.0;
    return true;
}
