// Language modules: shared libraries holding one program's resources for one language.
// A module exports its marker function and LanguageResourceScript(), the embedded script.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/resources.h"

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
// Tests: look for modules only in `directory` ("" restores the normal search).
void setModuleSearchDirectory(std::string directory);
// The directory of the running program ("" when unknown).
std::string programDirectory();
