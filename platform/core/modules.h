// SPDX-License-Identifier: GPL-3.0-or-later
// Language modules: shared libraries holding one program's resources for one language.
// A module exports its marker function and LanguageResourceScript(), the embedded script.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/resources.h"
#include "platform/core/strings.h"

// Why a program loads a module, which decides what a missing one does.
enum class LanguageLoad {
    StartUp,  // the program cannot run without it: it ends with status 1
    Command,  // a Language menu command: the current module stays and an error is shown
};

struct LanguageModule {
    void* handle = nullptr;  // dlopen handle; nullptr: no module
    std::string path;        // the file that was loaded
    Module resources;
};

// Loads `fileName` (e.g. "scenorw_deu.so") from the program's directory, then by the library
// search path. The module must export `markerName` and a script that parses.
// On failure: `error` says why, returns false, `out` is unchanged.
bool loadModuleFile(std::string_view fileName, const char* markerName, LanguageModule& out,
                    std::string& error);
// Frees the module (harmless on an empty one) and leaves it empty.
void freeModule(LanguageModule& module);

// ---- Replacing a program's module ----------------------------------------------------------

// What each program gives the swap: its marker, its message and its own steps.
struct ModuleSwap {
    const char* markerName = "";     // "Scenorw_Lan", "Tramb_Lan"
    const char* failureText = "";    // shown as an error when no module can be loaded
    std::function<void()> beforeFree;            // the new module is loaded, the old one still there
    std::function<void(int status)> exitProcess; // at start-up; unset: std::exit
};
// Loads `fileName` before `current` goes, so a failed command leaves it in place. Done:
// beforeFree runs, the old module is freed (no lookup meanwhile), the new one becomes `current`
// and serves moduleString() through moduleLookup; returns true. Failure: as failLanguageLoad.
bool replaceLanguageModule(const std::string& fileName, LanguageLoad mode, const ModuleSwap& swap,
                           LanguageModule& current);
// A module that cannot be loaded: traces `fileName` and `why`, shows `swap.failureText` as an
// error and at start-up ends the process with status 1. Returns false (when the exit returns).
bool failLanguageLoad(const std::string& fileName, const std::string& why, LanguageLoad mode,
                      const ModuleSwap& swap);
// The string lookup of a module: `module` is the LanguageModule whose strings answer.
const char* moduleLookup(const void* module, int id);
// Tests: look for modules only in `directory` ("" restores the normal search).
void setModuleSearchDirectory(std::string directory);
// The directory of the running program ("" when unknown).
std::string programDirectory();
