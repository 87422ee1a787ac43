// SPDX-License-Identifier: GPL-3.0-or-later
// English fallback texts of the painter's numbered strings, used until a language module
// answers. Rows may be appended; ids are the same in every language.
#pragma once

enum PainterStringId {
    STR_BRUSH = 443,
    STR_FLOOD = 444,
    STR_PAINT = 445,
    STR_PICK = 446,
    STR_BAD_FILE = 448,
    STR_SAVED = 449,
    STR_AS_TRIANGLES = 450,
    STR_AS_POINTS = 451,
    STR_FREEZE = 462,
    STR_HIDE = 470,
    STR_TRIANGLES = 473,
    STR_ABORTING = 474,
    STR_LAYER = 476,
    STR_LEVEL = 477,
    STR_OFF_MODEL = 478,
    STR_POINTS = 481,
    STR_PRODUCT = 482,
    STR_TITLE_ERROR = 483,
    STR_TITLE_INFO = 484,
    STR_TITLE_SAVE_FILE = 485,
};

#include <string>

// Registers the table with the string lookup; harmless to call again.
void registerPainterStrings();
// String `id` of the language module, or the English text.
std::string painterString(int id);
