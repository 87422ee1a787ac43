// SPDX-License-Identifier: GPL-3.0-or-later
// Readout at the eye: east, north and level of the eye, its height above the ground under it
// and the slope of the ground there, as a small block of text in the perspective's top-left
// corner.
//
//   Values    ComputeEyeReadout, EyeReadoutLines
//   Drawing   DrawEyeReadout
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model_store.h"
#include "engine/view_settings.h"
#include "platform/core/surface.h"

struct EyeReadout {
    double east = 0, north = 0, level = 0;  // east and north absolute (the offsets added)
    bool overGround = false;                // a model triangle lies under the eye
    double ground = 0;                      // its level there
    double slopePercent = 0;                // its steepest slope, rise per 100 across
};

// The readout for the camera; `search` is where the last ground search ended (kept between
// calls, so the walk is short while the eye moves).
EyeReadout ComputeEyeReadout(const ModelStore& store, const Camera& cam, int32_t& search);
// "E %.3f", "N %.3f", "Level %.3f", "Height %.3f", "Slope %.1f %" (the last two "-" off the model).
std::vector<std::string> EyeReadoutLines(const EyeReadout& r);
// The lines in white on a black box at the top-left corner; nothing without a text font (a
// batch run without a display's toolkit), so the picture is then unchanged.
void DrawEyeReadout(Surface& picture, const EyeReadout& r);
