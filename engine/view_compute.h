// SPDX-License-Identifier: GPL-3.0-or-later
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
    // bits from comparisons, no branches: the transform loop runs this for every point
    const uint32_t left = x < -z, bottom = y < -z, nearPlane = z < 1;
    const uint32_t right = !left & (x > z), top = !bottom & (y > z), farPlane = !nearPlane & (z > zFar);
    return left * CLIP_LEFT | right * CLIP_RIGHT | bottom * CLIP_BOTTOM | top * CLIP_TOP | nearPlane * CLIP_NEAR |
           farPlane * CLIP_FAR;
}

// Bearing into [0, 360), pitch into [-90, 90].
void NormaliseCamera(Camera& cam);
// Exact comparison of every camera value.
bool SameCamera(const Camera& a, const Camera& b);

// Transforms points, tests visibility, fills store.triMap in drawing order and sets v.nVisible;
// v.sortItems then holds the same triangles in the same order with their depths.
// Does nothing when the store has no view triangles or no points. Its work lists in v grow only
// when the store has grown, so a view change allocates nothing. Large stores are computed in
// parts on several threads; the result is the same for any number of them.
// False (nothing visible) when the depth sort finds no memory for a grown store.
bool MakeView(ModelStore& store, const Camera& cam, ViewState& v);
// True when some view triangle has all three corners beyond one plane for this camera.
// Transforms the points like MakeView; leaves triMap alone.
bool AnyTriangleOutside(ModelStore& store, const Camera& cam, ViewState& v);
