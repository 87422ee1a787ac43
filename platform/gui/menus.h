// SPDX-License-Identifier: GPL-3.0-or-later
// Menu bars built from a language module's menu: popups by position, command ids, & mnemonics,
// the key text after a tab, separators; check marks and greying by id. Choosing an item sends
// its id to the window's `command`; a popup of the bar about to open calls `menuOpening` with
// its position (plain command items in the bar count as positions too).
#pragma once

#include <string>

#include "platform/core/resources.h"
#include "platform/gui/window.h"

// Replaces the window's menu bar by a copy of `menu` (the module may be freed afterwards);
// nullptr leaves the window without menu. The initial check and grey flags are applied.
void setWindowMenu(TopWindow* w, const Menu* menu);
bool windowHasMenu(const TopWindow* w);

// By command id, anywhere in the bar; ids that the menu lacks are ignored.
void checkMenuItem(TopWindow* w, int id, bool checked);
void enableMenuItem(TopWindow* w, int id, bool enabled);
bool menuItemChecked(const TopWindow* w, int id);
bool menuItemEnabled(const TopWindow* w, int id);
bool hasMenuItem(const TopWindow* w, int id);
// The label as shown, with its key text after a tab; "" when absent.
std::string menuItemText(const TopWindow* w, int id);

// Entries of the bar and the label of one ("" for a position past the end).
int menuBarCount(const TopWindow* w);
std::string menuBarText(const TopWindow* w, int position);

// Without a person: runs what opening popup `position` runs (menuOpening), and chooses an item
// as a click would (nothing for a greyed or absent item; returns whether the command was sent).
void openMenuPopup(TopWindow* w, int position);
bool chooseMenuItem(TopWindow* w, int id);

// The bar with every popup opened beneath it, side by side, as a picture (review of modules).
bool renderMenu(const Menu& menu, Surface& out);
