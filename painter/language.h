// SPDX-License-Identifier: GPL-3.0-or-later
// Language selection of the painter: the index, module file and Language menu command table,
// loading and swapping the module, and replacing the three menus. The windows are reached
// through hooks so the order of the steps runs without them.
#pragma once

#include <functional>
#include <string>

#include "platform/core/modules.h"

// ---- Table -------------------------------------------------------------------------------

struct PainterLanguage {
    int index;
    const char* module;  // file name without ".so"
    int command;         // Language menu command (popup 5)
};
// Indexes 0..11 in order; the commands differ from the viewer's (3001 is Chinese Traditional,
// index 2; 3003 is English, index 3).
extern const PainterLanguage kPainterLanguages[12];

// Module file of an index, "" outside 0..11.
std::string painterModuleFile(int languageIndex);
// Language index of a command 3000..3011, -1 for any other command.
int painterLanguageOfCommand(int command);
// Command of a language index (the item that carries the check mark), 0 outside 0..11.
int painterCommandOfLanguage(int languageIndex);

// ---- State -------------------------------------------------------------------------------

// The window side of a language swap. Unset hooks do nothing (exitProcess: std::exit).
struct PainterLanguageHooks {
    std::function<void()> saveWindowPositions;  // before the old module is freed
    std::function<void()> createPanels;         // close and create every panel from the module
    // loadMenus: stop timers 600 and 601, set busy and both timer flags, hide the small plan
    // and the main window
    std::function<void()> beginMenuSwap;
    std::function<void(const Menu* menu)> setMainMenu;        // "TRAMBSMENU"; shows the main window
    std::function<void(const Menu* menu)> setLayerNamesMenu;  // "LAYERMENU"
    std::function<void(const Menu* menu)> setVolumeTableMenu; // "VOLUMEMENU"; then command 1902
    // restore the panels' flags, show them, refit the small plan, clear busy, redraw
    std::function<void()> endMenuSwap;
    std::function<void(int status)> exitProcess;
};

// Held by the painter's state record (PainterState::language).
struct PainterLanguageState {
    LanguageModule module;  // exactly one after start-up
    int languageIndex = 3;
    PainterLanguageHooks hooks;
};

// ---- Loading -----------------------------------------------------------------------------

// Loads the module of `languageIndex` and calls the English module's marker; its strings
// serve moduleString() from then on. An index outside 0..11 or a module that cannot be loaded
// shows "needs link libraries for Corvanis"; at start-up the process then ends with status 1,
// on a command the current module and index stay and false is returned.
bool loadPainterLanguage(PainterLanguageState& s, int languageIndex, LanguageLoad mode = LanguageLoad::StartUp);
// Commands 3000..3011: loadPainterLanguage, then createPanels and loadMenus. False (nothing
// changed) when the module cannot be loaded.
bool switchLanguage(PainterLanguageState& s, int languageIndex);
// Replaces the main window's, LayerNames panel's and VolumeTable panel's menus with those of
// the current module (a menu the module lacks leaves that window without one).
void loadMenus(PainterLanguageState& s);
// Frees the module (process end, tests).
void unloadPainterLanguage(PainterLanguageState& s);
