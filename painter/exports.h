// SPDX-License-Identifier: GPL-3.0-or-later
// The volume table export and the text editor started on it, without a window: the file
// dialog and the menu item are the window side's (painter/windows/pointer_info.h).
//
//   Export   writeVolumeExport
//   Editor   editorCommand, openTableInEditor
#pragma once

#include <string>
#include <vector>

struct PainterState;

// Makes the volumes current and writes the volume table to `name` (the rows of
// tramb --volumes). `tableWritten` and the last written file follow the writer's result:
// on failure "Cannot write the volume table <NAME>" is shown, the flag stays cleared and
// the previous file is forgotten. True when written.
bool writeVolumeExport(PainterState& p, const std::string& name);

// The argument vector that opens `file` in the desktop's text viewer: xdg-open FILE, or,
// without xdg-open on PATH, the words of $VISUAL, else of $EDITOR, followed by FILE. The
// file is always one argument of its own. Empty when there is nothing to start.
std::vector<std::string> editorCommand(const std::string& file);

// Starts the editor on the last written table, detached. Nothing when no table was written.
// A failure goes to the trace log only, as the painter never waits for its editor.
bool openTableInEditor(PainterState& p);
