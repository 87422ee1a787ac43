// View computation: transforms the store's points into the view frame, keeps the triangles that
// can be seen and puts them in drawing order, farthest first.
#pragma once

#include <cstdint>

#include "engine/view_geometry.h"

struct ModelStore;

// Clip bits of a view-frame point
enum ClipBit : uint32_t {
    CLIP_LEFT = 1,     // x < -z
    CLIP_RIGHT = 2,    // x > z
    CLIP_BOTTOM = 4,   // y < -z
    CLIP_TOP = 8,      // y > z
    CLIP_NEAR = 16,    // z < 1, the screen plane
    CLIP_FAR = 32,     // z > zFar
};

inline uint32_t ComputeOutcode(double x, double y, double z, double zFar)
{
    uint32_t code = 0;
    if (x < -z) code |= CLIP_LEFT;
    else if (x > z) code |= CLIP_RIGHT;
    if (y < -z) code |= CLIP_BOTTOM;
    else if (y > z) code |= CLIP_TOP;
    if (z < 1) code |= CLIP_NEAR;
    else if (z > zFar) code |= CLIP_FAR;
    return code;
}

// Bearing into [0, 360), pitch into [-90, 90].
void NormaliseCamera(Camera& cam);
// Exact comparison of every camera value.
bool SameCamera(const Camera& a, const Camera& b);

// Transforms points, tests visibility, fills store.triMap in drawing order and sets v.nVisible.
// Does nothing when the store has no view triangles or no points. Its work lists in v grow only
// when the store has grown, so a view change allocates nothing. Large stores are computed in
// parts on several threads; the result is the same for any number of them.
void MakeView(ModelStore& store, const Camera& cam, ViewState& v);
// True when some view triangle has all three corners beyond one plane for this camera.
// Transforms the points like MakeView; leaves triMap alone.
bool AnyTriangleOutside(ModelStore& store, const Camera& cam, ViewState& v);
