// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's command table: one row per command id of the menus, the accelerator keys and
// the panels' buttons, each with its handler; runCommand dispatches through it.
#pragma once

#include <string>

struct ViewerState;

using CommandHandler = void (*)(ViewerState& v, int id);
struct CommandRow {
    int id;
    CommandHandler handler;
};
// Every command the main window knows, in menu order.
extern const CommandRow kCommandTable[];
extern const int kCommandCount;

// Runs the command's handler; false for an id the table lacks (it goes to the default handling).
bool runCommand(ViewerState& v, int id);

// The job's parameter file, written when the job has a name (nothing is written otherwise).
bool writeJobParameterFile(ViewerState& v);
// True when `name` ends in "." + the two letters + one more character, in any case.
bool hasRunExtension(const std::string& name, const char* letters);
