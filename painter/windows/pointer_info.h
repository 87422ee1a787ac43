// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer information window (where the pointer is in the model, the triangle under it,
// its layer and the ground level there) and the volume table export with its file dialog.
//
//   Window   showPointerInfo, setPointerInfoShown (createPointerInfo, togglePointerInfo and
//            updatePointerInfo are the main window's, in painter_windows.h)
//   Text     pointerInfoTextAt
//   Export   exportVolumeTable, refreshExportMenu (writeVolumeTableText, openWrittenTable)
#pragma once

#include <string>

#include "painter/painter_state.h"
#include "painter/windows/painter_windows.h"

constexpr const char* POINTER_INFO_START_TITLE = "Corvanis_info";
constexpr int POINTER_INFO_WIDTH_COUNT = 30;  // digits the window is wide, before the model's own
constexpr int MENU_EXPORT_TABLE = 237;
constexpr int MENU_OPEN_TABLE = 238;

// ---- Window --------------------------------------------------------------------------------

// createPointerInfo: hidden at (0, 0), 160 pixels high, as wide as 30 digits and the model's.
// Shows or hides it by the flag; showing forgets the last position so the next move fills it.
void showPointerInfo(PainterState& p, bool show);
// The flag, kept in step with the parameter file's info flag.
void setPointerInfoShown(PainterState& p, bool shown);

// ---- Text ----------------------------------------------------------------------------------

// The text for the pointer at main-window client pixel (x, y): "at E .. N ..\nTry .." over a
// valid triangle, string 478 ("off model") elsewhere. Moves the location walk's start.
std::string pointerInfoTextAt(PainterState& p, int x, int y);
// updatePointerInfo, on each mouse move over the main window while the window is shown, does
// nothing for the same pixel again; (0, 0) and below only forget the last position.

// ---- Export --------------------------------------------------------------------------------

// Asks for a file name (the job's name with .csv proposed) and writes the volume table there.
// A cancelled dialog writes nothing; a failed write is reported. The menu item 238 follows.
void exportVolumeTable(PainterState& p, TopWindow* owner);
// Item 238 of the main menu enabled and ticked exactly while a table has been written.
void refreshExportMenu(PainterState& p);
