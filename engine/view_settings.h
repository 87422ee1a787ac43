// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's view and display settings: what a model load resets, what the view computation and
// drawing read, and what the parameter and single-view files store. Part of the viewer state;
// engine functions take the pieces they use by reference.
#pragma once

#include <string>

struct Camera {
    double eyeX = 0, eyeY = 0;  // store coordinates (real minus the model offset)
    double eyeZ = 0;            // absolute level
    double bear = 0;            // degrees clockwise from north
    double pitch = 0;           // degrees above the horizontal
    double focal = 0.4;         // metres from eye to screen plane
    double exag = 1;            // vertical exaggeration about the eye level
    double farPlane = 0;        // 0 or less: 1000000
};

struct DisplaySwitches {
    bool Shade = true;
    bool height = false, aspect = true, layer = false, grey = false;
    bool grid = true, cont = false, edge = false, brk = false;  // `break` in the files
    bool ridge = false, stream = false, flow = false;
    bool Furniture = true;
};

// 24-bit colours as the files hold them: red in the low byte, then green, then blue
struct SystemPens {
    unsigned black = 0x000000, marker = 0xCD0000, travel = 0x0000CD, grid = 0x008B00,
             contour = 0x0000CD, edge = 0xCD0000, breakline = 0x808080, stream = 0x00FF00,
             ridge = 0x0000FF, flow = 0xFF00FF;
};

// Palette choice (`green`, `red`, `blue`, `all`, `grey` in the files); exactly one is normally
// on. The pen-file palette turns grey on as well.
struct PaletteChoice {
    bool grey = false, all = false, red = false, green = true, blue = false, penFile = false;
};

// Area inside which motion keeps the eye's path (store coordinates)
struct PlanExtent {
    double minEast = 0, minNorth = 0, maxEast = 0, maxNorth = 0;
};

// The light of a start and of a view put back to its defaults, degrees.
constexpr double kStartLightBearing = 135, kStartLightPitch = -60;

struct ViewSettings {
    Camera camera;
    DisplaySwitches show;
    SystemPens pens;
    double ltbear = kStartLightBearing, ltpitch = kStartLightPitch;  // light source, degrees
    double aboveGround = 5;
    double moveStep = 1;
    double gspace = 10, cspace = 1;  // grid spacing, contour interval
    double driveSpeed = 10, bTravel = 0, driveView = 0, curveRadius = 0;
    bool defaultViewOnLoad = false;
    PaletteChoice palette;
    double colourDensity = 1;  // kept in [0.1, 10]
    PlanExtent planExtent;     // set by ResetView
    bool sunRaster = false, bmpFormat = true;  // image export format
    std::string flightFile;  // `Flightfile`: derived from the model name on load
};
