// SPDX-License-Identifier: GPL-3.0-or-later
// Control ids of the viewer's "Furniture" panel template, the same in every viewer module: the
// resource script names them too.
#pragma once

enum FurnitureControl {
    FURN_OK = 1,              // okay: take the fields, hide the panel
    FURN_CANCEL = 2,
    FURN_NAME = 701,          // edit: the object's name
    FURN_TERRAIN_FILE = 702,  // read-only edit: terrainfile
    FURN_FLIGHT_FILE = 703,   // read-only edit: flightfile
    FURN_INDEX_TEXT = 704,    // "Object %d of %d"
    FURN_FILES_TEXT = 705,    // "Points %d Triangles %d" / "files not loaded"
    FURN_FLIGHT_TEXT = 706,   // "Flight time %d seconds at %d" / "No flight details"
    FURN_EAST = 710,          // object reference point and turn
    FURN_NORTH = 711,
    FURN_LEVEL = 712,
    FURN_BEAR = 713,
    FURN_TILT = 714,
    FURN_HEIGHT = 715,
    FURN_CHAIN = 716,         // motion
    FURN_DISTANCE = 717,
    FURN_OFFSET = 718,
    FURN_TIME = 719,
    FURN_PLACE_EAST = 720,    // place
    FURN_PLACE_NORTH = 721,
    FURN_PLACE_LEVEL = 722,
    FURN_OPT_SHOW = 730,      // check boxes: the object's options
    FURN_OPT_SHADE = 731,
    FURN_OPT_EDGE = 732,
    FURN_OPT_CONTOUR = 733,
    FURN_OPT_GRID = 734,
    FURN_OPT_BREAKLINE = 735,
    FURN_OPT_FLY = 736,
    FURN_OPT_ROTATE = 737,
    FURN_OPT_TILT = 738,
    FURN_OPT_TERRAIN = 739,
    FURN_OPT_GRADE = 740,
    FURN_OPT_REPEAT = 741,
    FURN_OPT_FLOW = 742,
    FURN_APPLY = 750,
    FURN_ADD = 751,
    FURN_DELETE = 752,
    FURN_CLEAR = 753,
    FURN_CENTRE = 754,
    FURN_PLUS = 755,          // next object
    FURN_MINUS = 756,         // previous object
    FURN_OPEN_TERRAIN = 758,
    FURN_OPEN_FLIGHT = 759,
    FURN_FLY_PLUS = 760,
    FURN_FLY_MINUS = 761,
};
