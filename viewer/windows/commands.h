// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's command table: one row per id of viewer/command_ids.h (menus, accelerator keys
// and the panels' buttons) with its handler and the rule that ticks or greys its menu item;
// runCommand dispatches through it and the menu states come from it.
#pragma once

#include <string>

struct ViewerState;

using CommandHandler = void (*)(ViewerState& v, int id);
using CommandTest = bool (*)(const ViewerState& v, int id);
// How a menu item shows the state: ticked when `checked` says so, greyed unless `enabled`
// says so; an unset test leaves that side alone.
struct CommandRule {
    CommandTest checked = nullptr;
    CommandTest enabled = nullptr;
};
struct CommandRow {
    int id;
    CommandHandler handler;  // nullptr: an item with a state and no action
    CommandRule rule = {};
};
// Every command the main window knows, in menu order: the kCommandCount rows with a handler
// first, then the items that only show a state, kCommandRowCount rows in all.
extern const CommandRow kCommandTable[];
extern const int kCommandCount;
extern const int kCommandRowCount;

// Runs the command's handler; false for an id without one (it goes to the default handling).
bool runCommand(ViewerState& v, int id);
// The row of `id`, or nullptr.
const CommandRow* findCommand(int id);

// The job's parameter file, written when the job has a name (nothing is written otherwise).
bool writeJobParameterFile(ViewerState& v);
// True when `name` ends in "." + the two letters + one more character, in any case.
bool hasRunExtension(const std::string& name, const char* letters);
