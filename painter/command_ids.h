// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's command ids: the main menu's items, the accelerator keys and the commands the
// panels send to the main window. The resource script names them the same way (the build
// turns every "NAME = number," line below into a DEFINE of the script), so the numbers live
// here only.
#pragma once

enum PainterCommandId : int {
    // File
    PC_OPEN = 181,
    PC_SAVE = 182,
    PC_SAVE_AS = 183,
    PC_LOAD_PARAMETERS = 891,
    PC_SAVE_PARAMETERS_AS = 890,
    PC_ABANDON_CHANGES = 187,
    PC_CLOSE = 185,
    // Edit: the tools, the layer flags and undo
    PC_PICK = 244,
    PC_PAINT = 242,
    PC_BRUSH = 243,
    PC_FLOOD = 241,
    PC_FREEZE = 245,
    PC_THAW = 216,
    PC_FREEZE_ALL = 217,
    PC_THAW_ALL = 218,
    PC_HIDE = 246,
    PC_UNHIDE = 225,
    PC_HIDE_ALL = 224,
    PC_UNHIDE_ALL = 226,
    PC_UNDO = 219,
    // View
    PC_SMALL_PLAN = 223,
    PC_AXIS3D = 699,
    PC_POINTER_INFO = 205,
    PC_TOOLS = 220,
    PC_COLOUR_SCHEME = 186,
    PC_PALETTE_STRIP = 227,
    PC_VIEWING_OPTIONS = 212,
    PC_FULL_VIEW = 201,
    PC_ZOOM_IN = 202,
    PC_ZOOM_OUT = 203,
    PC_PREVIOUS_VIEW = 204,
    PC_REDRAW = 206,
    PC_ALL_POINTS = 222,
    PC_SHADING = 213,
    PC_RESET_PANEL_POSITIONS = 207,
    // Layers
    PC_LAYER_COLOURS = 211,
    PC_LAYER_NAMES = 228,
    PC_DEPTH_TABLE = 229,
    PC_DEPTH_CONTROL = 230,
    PC_NEXT_LAYER = 214,
    PC_PREVIOUS_LAYER = 215,
    PC_SECTION = 801,
    // sent by the depth panels, in no menu
    PC_DEPTH_TABLE_RESET = 231,     // the table's Refresh, the table kept hidden when it is
    PC_DEPTH_TABLE_STORE = 232,     // the page into the working ranges
    PC_DEPTH_TABLE_REFILL = 233,    // the page from the working ranges
    PC_DEPTH_CONTROL_REFILL = 234,  // the control panel read and filled again
    PC_SECTION_DONE = 802,          // accepted and ignored
    // Tables
    PC_AREA_TABLE = 235,
    PC_VOLUME_TABLE = 236,
    PC_WRITE_VOLUME_TABLE = 237,
    PC_OPEN_WRITTEN_TABLE = 238,
    // Language, in the order of the menu's ids (the index each stands for is in language.h)
    PC_LANGUAGE_BAHASA = 3000,
    PC_LANGUAGE_CHINESE_TRADITIONAL = 3001,
    PC_LANGUAGE_CHINESE_SIMPLIFIED = 3002,
    PC_LANGUAGE_ENGLISH = 3003,
    PC_LANGUAGE_FRENCH = 3004,
    PC_LANGUAGE_GERMAN = 3005,
    PC_LANGUAGE_ITALIAN = 3006,
    PC_LANGUAGE_JAPANESE = 3007,
    PC_LANGUAGE_KOREAN = 3008,
    PC_LANGUAGE_PORTUGUESE = 3009,
    PC_LANGUAGE_SPANISH = 3010,
    PC_LANGUAGE_THAI = 3011,
    // About
    PC_FILING_HELP = 425,
    PC_LAYERING_HELP = 424,
    PC_PICK_HELP = 420,
    PC_PAINT_HELP = 421,
    PC_BRUSH_HELP = 422,
    PC_FLOOD_HELP = 423,
    PC_KEYS_HELP = 426,
    PC_WHERE_LAYERS_ARE_STORED = 499,
    PC_ABOUT = 427,
};

// The rows of the command table: every id above. The table is checked against it when it
// compiles.
constexpr int kPainterCommandCount = 72;
