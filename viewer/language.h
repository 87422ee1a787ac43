// SPDX-License-Identifier: GPL-3.0-or-later
// Language selection of the viewer: which module each language index and Language menu
// command stands for, and loadViewerLanguage, which installs a module's menu, titles,
// accelerators and strings. Window operations go through hooks so this runs without windows.
#pragma once

#include <functional>
#include <string>

#include "platform/core/modules.h"

// ---- Table -------------------------------------------------------------------------------

struct ViewerLanguage {
    int index;
    const char* module;  // file name without ".so"
    int command;         // Language menu command
};
// Indexes 0..11 in order. Note 3002 (Chinese (Simplified)) loads "scenorw_cht" and 3003
// (Chinese Traditional) "scenorw_chs", as the shipped modules are named.
extern const ViewerLanguage kViewerLanguages[12];

// Module file of an index ("scenorw_eng.so" for any index outside the table).
std::string viewerModuleFile(int languageIndex);
// Language index of a menu command 3000..3011, -1 for any other command.
int viewerLanguageOfCommand(int command);
// Menu command of a language index, 0 when the index is outside the table.
int viewerCommandOfLanguage(int languageIndex);

// ---- State -------------------------------------------------------------------------------

// What loadViewerLanguage asks of the windows. Unset hooks do nothing (exitProcess: std::exit).
struct ViewerLanguageHooks {
    std::function<bool()> mainWindowExists;
    std::function<void(bool on)> busyCursor;
    std::function<void(const Menu* menu)> setMenu;  // replace the menu bar (nullptr: none), redraw it
    std::function<void(const std::string& title)> setPlanTitle;
    std::function<void()> setMainTitle;             // from the triangle file name and mainTitle
    std::function<void(int status)> exitProcess;
};

// The viewer's language state, part of the viewer's state record. The module loaded last
// serves moduleString() until it is unloaded or the state goes.
struct ViewerLanguageState {
    LanguageModule module;                       // the module loaded last; empty at start
    int languageIndex = 3;
    bool readyToDraw = false;                    // off while a module is being replaced
    const AcceleratorTable* accelerators = nullptr;  // "Scenor" of the module, or none
    std::string mainTitle;                       // string 2021
    std::string planTitle;                       // string 2030
    ViewerLanguageHooks hooks;

    ViewerLanguageState() = default;
    ViewerLanguageState(const ViewerLanguageState&) = delete;  // the module is owned once
    ViewerLanguageState& operator=(const ViewerLanguageState&) = delete;
    ~ViewerLanguageState();
};

// ---- Loading -----------------------------------------------------------------------------

// Loads the module of `languageIndex`, stores "Language", calls the English marker and, when
// the main window exists, installs menu, titles and accelerators. The module's strings serve
// moduleString() from then on. On failure at start-up: "needs language link libraries for
// Scenorw" and the process ends; on a command: the same message, the current module, index and
// stored setting stay, and false is returned.
bool loadViewerLanguage(ViewerLanguageState& s, int languageIndex, LanguageLoad mode = LanguageLoad::StartUp);
// Frees the module (process end, tests).
void unloadViewerLanguage(ViewerLanguageState& s);
