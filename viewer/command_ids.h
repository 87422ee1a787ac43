// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's command ids: menu items, accelerator keys and the commands panels send to the
// main window. The resource script names them the same way (the build turns every
// "NAME = number," line below into a DEFINE of the script), so the numbers live here only.
#pragma once

enum ViewerCommandId : int {
    // File
    VC_OPEN = 1152,
    VC_GET_VIEW = 1112,
    VC_SAVE_VIEW = 1111,
    VC_LEGEND = 1110,
    VC_PRINT = 1041,
    VC_GET_FURNITURE = 1043,
    VC_SAVE_FURNITURE = 1044,
    VC_GET_FURNITURE_LIBRARY = 1046,
    VC_SAVE_FURNITURE_LIBRARY = 1042,
    VC_EXIT = 1040,
    // View
    VC_PLAN = 1023,
    VC_PARAMETERS = 1022,
    VC_LAYERS = 1021,
    VC_LIGHT_SOURCE = 1020,
    VC_FURNITURE = 1047,
    VC_SHOW_TRAIL = 1160,
    VC_SHOW_FURNITURE = 1045,
    VC_RESET_EXTENT = 1161,
    VC_DEFAULT_EXTENT = 1024,
    VC_DEFAULT_ON_LOAD = 1025,
    VC_BREAKLINES = 1082,  // the feature switches have keys only
    VC_EDGES = 1083,
    VC_GRID = 1084,
    VC_CONTOURS = 1085,
    VC_RIDGES = 1086,
    VC_STREAMS = 1087,
    VC_FLOW = 1088,
    VC_DISPLAY_DEFAULTS = 1089,
    VC_REBUILD_FURNITURE = 1162,
    VC_READOUT_AT_EYE = 1180,
    VC_FOLLOW_PAINTER = 1181,
    // Move
    VC_MOVE = 1001,
    VC_TOWARDS = 1007,
    VC_AWAY = 1006,
    VC_FORWARD = 1005,
    VC_BACKWARD = 1004,
    VC_HIGHER = 1003,
    VC_LOWER = 1002,
    VC_LEFT = 1100,
    VC_RIGHT = 1101,
    VC_ON_GROUND = 1080,
    VC_FOLLOW_TERRAIN = 1153,
    VC_EARTHQUAKE = 1081,
    // Fly
    VC_DRIVING = 1132,
    VC_SPIN = 1137,
    VC_ROTATE = 1131,
    VC_FLY_PATH = 1151,
    VC_NEW_FLIGHT = 1134,
    VC_RECORD_FLIGHT = 1133,
    VC_UNDO_FLIGHT = 1136,
    VC_SAVE_FLIGHT = 1135,
    VC_BEGIN_FLIGHT = 1157,
    VC_CONTINUE_FLIGHT = 1156,
    VC_REPEAT_FLIGHT = 1150,
    VC_STOP_FLIGHT = 1154,
    VC_FLY_FURNITURE = 1130,
    VC_STOP_FLIGHT_BAR = 1155,  // the menu bar's Stop: greyed or not, it has no handler
    // Language, in the order of the menu's ids (the index each stands for is in language.h)
    VC_LANGUAGE_ENGLISH = 3000,
    VC_LANGUAGE_BAHASA = 3001,
    VC_LANGUAGE_CHINESE_SIMPLIFIED = 3002,
    VC_LANGUAGE_CHINESE_TRADITIONAL = 3003,
    VC_LANGUAGE_FRENCH = 3004,
    VC_LANGUAGE_GERMAN = 3005,
    VC_LANGUAGE_ITALIAN = 3006,
    VC_LANGUAGE_JAPANESE = 3007,
    VC_LANGUAGE_KOREAN = 3008,
    VC_LANGUAGE_PORTUGUESE = 3009,
    VC_LANGUAGE_SPANISH = 3010,
    VC_LANGUAGE_THAI = 3011,
    // About
    VC_HELP = 1171,
    VC_ABOUT = 1170,
};

// The commands with a handler: every id above but VC_STOP_FLIGHT_BAR. The command table is
// checked against it when it compiles.
constexpr int kViewerCommandCount = 70;
