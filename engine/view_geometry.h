// SPDX-License-Identifier: GPL-3.0-or-later
// View geometry: vectors, affine transforms, the camera's view transform, projection to the
// screen, the default view and the ground level under a plan position.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/view_settings.h"

struct ModelStore;

// [SECTION] Vectors
struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Vec3 a);
Vec3 Normalise(Vec3 a);  // a vector of length 0 comes back unchanged
// Positive when q, a, b turn anticlockwise in plan.
inline double PlanCross(Vec3 q, Vec3 a, Vec3 b) { return (a.x - q.x) * (b.y - q.y) - (b.x - q.x) * (a.y - q.y); }

// [SECTION] Affine transforms: points are row vectors, p maps to p.R + T
struct Mat43 {
    Vec3 R0{1, 0, 0}, R1{0, 1, 0}, R2{0, 0, 1};
    Vec3 T{0, 0, 0};
};
inline Vec3 TransformPoint(Vec3 p, const Mat43& m)
{
    return {p.x * m.R0.x + p.y * m.R1.x + p.z * m.R2.x + m.T.x, p.x * m.R0.y + p.y * m.R1.y + p.z * m.R2.y + m.T.y,
            p.x * m.R0.z + p.y * m.R1.z + p.z * m.R2.z + m.T.z};
}
// Linear part only, for normals and directions.
inline Vec3 TransformVector(Vec3 p, const Mat43& m)
{
    return {p.x * m.R0.x + p.y * m.R1.x + p.z * m.R2.x, p.x * m.R0.y + p.y * m.R1.y + p.z * m.R2.y,
            p.x * m.R0.z + p.y * m.R1.z + p.z * m.R2.z};
}
Mat43 Multiply(const Mat43& a, const Mat43& b);  // applies a first, then b
Mat43 TranslationMatrix(Vec3 v);
Mat43 ScaleMatrix(double sx, double sy, double sz);
Mat43 RotationX(double radians);
Mat43 RotationY(double radians);
Mat43 RotationZ(double radians);

// Builders: each replaces the current matrix m by m.X
inline void ResetMatrix(Mat43& m) { m = Mat43{}; }
void Translate(Mat43& m, Vec3 v);  // adds v to the translation row
void Scale(Mat43& m, double sx, double sy, double sz);
inline void ScaleX(Mat43& m, double s) { Scale(m, s, 1, 1); }
inline void ScaleY(Mat43& m, double s) { Scale(m, 1, s, 1); }
inline void ScaleZ(Mat43& m, double s) { Scale(m, 1, 1, s); }
void RotateX(Mat43& m, double radians);
void RotateY(Mat43& m, double radians);
void RotateZ(Mat43& m, double radians);

constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = kPi / 180;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kFarDefault = 1000000;  // far limit when farPlane is 0 or less

// An allocator whose resize leaves new trivial elements unwritten, so the pages of a large work
// list that a view never reaches are never made resident.
template <typename T>
struct UnwrittenAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnwrittenAllocator<U>;
    };
    UnwrittenAllocator() = default;
    template <typename U>
    UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept
    {
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Depth-sort work item of the view computation
struct DepthSortItem {
    double depth;
    int32_t ref;
    uint32_t key;  // the sort's working key; fills what would be padding
};

// [SECTION] The engine's view state: viewport, derived view values and the last drawn camera.
// Plain data; a test makes a fresh one with `ViewState v;`.
struct ViewState {
    double semiWidth = 0, semiHeight = 0;        // half the client size in pixels
    double metresPerPixelX = 25.4e-3 / 96;       // size of one output pixel in metres
    double metresPerPixelY = 25.4e-3 / 96;
    Mat43 viewMatrix;                            // view transform of the last computed view
    double zFar = kFarDefault / 0.4;             // far limit in view-frame z
    int nVisible = 0;                            // triMap entries of the last view
    double screenSemiWidth = 0, screenSemiHeight = 0;  // the viewport of the points' screen
                                                       // positions; 0: not kept
    Camera lastDrawn;                            // camera of the last computed view
    bool lastDrawnValid = false;                 // false until the first view is drawn
    bool sortNoRoom = false;                     // the last view found no memory for its depth sort
    // grow with the store, never per view; written only as far as a view's triangles reach
    std::vector<DepthSortItem, UnwrittenAllocator<DepthSortItem>> sortItems, sortScratch;
    std::vector<uint32_t> sortCounts;
    std::vector<int32_t> keptBlocks;    // the store's view blocks that the last view did not pass over
    std::vector<uint32_t> blockStart;   // where each kept block's items begin
    std::vector<uint8_t> blockKept;     // by block: 1 when kept
};

// [SECTION] Camera
// View transform from the camera and viewport; stores it in v.viewMatrix and sets v.zFar.
Mat43 BuildViewMatrix(const Camera& cam, ViewState& v);
struct ScreenPoint {
    int x, y;
};
// Kept far outside any picture but inside int, so a point from a corrupt file cannot overflow.
inline int screenCoordinate(double c)
{
    constexpr double kLimit = 1e9;
    return c > -kLimit ? (c < kLimit ? int(c) : int(kLimit)) : int(-kLimit);  // NaN goes low
}
// View-frame point with z >= 1 to pixel position.
inline ScreenPoint ProjectToScreen(Vec3 p, const ViewState& v)
{
    return {screenCoordinate((p.x / p.z + 1) * v.semiWidth + 0.5), screenCoordinate((1 - p.y / p.z) * v.semiHeight + 0.5)};
}

// Places the camera for the whole model and resets the view-related settings. Returns true when
// the light was moved to its default, so the caller recomputes the shading and the legend.
// The caller also clears its motion flags (driving, heightPending, steeringChanged, lateralPending).
bool ResetView(ViewSettings& s, const ModelStore& store);

// Finds the model triangle under (east, north) by a neighbour walk starting at `lastSearch`;
// when found and active, level becomes its plane level there plus 2. Returns whether a triangle
// was found. A corrupt neighbour graph gives "not found" after nTriangles steps.
bool GroundLevelAt(const ModelStore& store, double east, double north, double& level, int32_t& lastSearch);
