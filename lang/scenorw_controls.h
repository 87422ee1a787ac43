// SPDX-License-Identifier: GPL-3.0-or-later
// Control ids of the viewer's panel templates, the same in every viewer module: the resource
// script names them too (the build turns every "NAME = number," line into a DEFINE of the
// script). The Move and Furniture panels have headers of their own.
#pragma once

// "Parameters": the eye and the view
enum ParamControl {
    PARAM_EYE_EAST = 127,
    PARAM_EYE_NORTH = 126,
    PARAM_EYE_LEVEL = 125,
    PARAM_BEARING = 129,
    PARAM_PITCH = 122,
    PARAM_ABOVE_GROUND = 187,
    PARAM_FLY = 225,
    PARAM_FRAMES = 190,
    PARAM_FOCAL = 128,
    PARAM_FAR_PLANE = 123,
    PARAM_EXAG = 124,
    PARAM_APPLY = 101,
    PARAM_GET_VIEW = 180,
    PARAM_SAVE_VIEW = 181,
};

// "Layers": the display switches and colouring
enum LayersControl {
    LAYERS_GRID_SPACING = 120,
    LAYERS_CONTOUR_INTERVAL = 121,
    LAYERS_APPLY = 101,
    LAYERS_PEN_FRAME = 602,
    LAYERS_BY_ASPECT = 182,
    LAYERS_BY_HEIGHT = 183,
    LAYERS_BY_GREY = 184,
    LAYERS_BY_LAYER = 185,
};

// "Driving"
enum DriveControl {
    DRIVE_TRAVEL = 380,
    DRIVE_TRAVEL_LEFT = 381,
    DRIVE_TRAVEL_RIGHT = 382,
    DRIVE_UP = 383,
    DRIVE_ABOVE_GROUND = 384,
    DRIVE_DOWN = 385,
    DRIVE_FOLLOW = 395,
    DRIVE_CANCEL = 450,
    DRIVE_LOOK_LEFT = 451,
    DRIVE_LOOK_RIGHT = 452,
    DRIVE_RADIUS_LEFT = 453,
    DRIVE_RADIUS_RIGHT = 454,
    DRIVE_FAST = 455,
    DRIVE_SLOW = 456,
    DRIVE_LOOKING = 457,
    DRIVE_RADIUS = 458,
    DRIVE_SPEED = 459,
    DRIVE_START = 460,
    DRIVE_STOP = 461,
    DRIVE_STRAIGHT = 462,
    DRIVE_RESET = 463,
    DRIVE_APPLY = 464,
};

// "Legend": the legend and the pen file
enum LegendControl {
    LEGEND_TITLE = 401,
    LEGEND_DENSITY = 223,
    LEGEND_PRINT = 290,
    LEGEND_OK = 291,
    LEGEND_CANCEL = 292,
    LEGEND_APPLY = 394,
    LEGEND_GREEN = 388,
    LEGEND_RED = 389,
    LEGEND_BLUE = 390,
    LEGEND_ALL = 391,
    LEGEND_GREY = 392,
    LEGEND_PEN_FILE = 393,
};

// "Printer": printing and the picture file
enum PrintControl {
    PRINT_VIEWING_LOCATION = 2201,
    PRINT_MAKER_LOGO = 2202,
    PRINT_USER_LOGO = 2203,
    PRINT_CHOOSE_LOGO = 2204,
    PRINT_LOGO_NAME = 2205,
    PRINT_PRINT = 2206,
    PRINT_BMP_FORMAT = 2211,
    PRINT_SUN_RASTER = 2213,
    PRINT_CHOOSE_IMAGE = 2214,
    PRINT_IMAGE_NAME = 2215,
    PRINT_SAVE = 2216,
    PRINT_CANCEL = 2217,
    PRINT_APPLY = 2218,
};

// "LightSource": the light's angles
enum LightControl {
    LIGHT_PITCH = 102,
    LIGHT_BEARING = 103,
};
