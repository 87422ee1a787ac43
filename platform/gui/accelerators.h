// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard routing of the message loop: a key goes first to the panels of the routing list in
// their order (keyboard navigation inside the panel that holds the focus), then through the
// accelerator table to its window as a command, and otherwise to the focused window's keyDown
// and character handlers. Virtual-key entries are tried on the key press, character entries
// on the character it types (case-sensitive as the table says).
#pragma once

#include <vector>

#include "platform/core/resources.h"
#include "platform/gui/window.h"

struct Panel;

// Installs a copy of `table` (nullptr: none); its commands go to `target`.
void setAccelerators(const AcceleratorTable* table, TopWindow* target);
// The panels that take keys before the accelerators, in the program's order. A destroyed
// panel drops out by itself.
void setRoutingPanels(const std::vector<Panel*>& panels);

// The command a key press gives under the installed table (0: none). Pure, for tests.
int translateKey(const AcceleratorTable& table, const KeyStroke& key);

// Without a person: delivers a key press to the window as the loop would (routing included).
void sendKeyToWindow(TopWindow* w, const KeyStroke& key);
