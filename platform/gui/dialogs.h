// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs: message boxes of the four kinds (as the handler of messages.h), open and save
// file dialogs with filter pairs, titles and flags, and the colour chooser with 16 custom colours
// kept while the program runs. In test mode (test_mode.h) they answer from a script.
#pragma once

#include <string>
#include <vector>

#include "platform/core/surface.h"
#include "platform/gui/window.h"

// ---- Message boxes -------------------------------------------------------------------------

// Installs the GUI box as the handler of messageBox(); boxes are owned by `owner` (may be nullptr,
// and is forgotten when that window goes).
void installMessageBoxes(TopWindow* owner = nullptr);
void setMessageBoxOwner(TopWindow* owner);

// ---- File dialogs --------------------------------------------------------------------------

// One filter pair as the programs write them: "Orvel UT files (*.ut?)" and "*.ut?"; several
// patterns are separated by ';'. "*.*" means every file.
struct FileFilter {
    std::string description;
    std::string pattern;
};

enum FileDialogFlags : unsigned {
    FileMustExist = 1u << 0,
    PathMustExist = 1u << 1,
    OverwritePrompt = 1u << 2,
    HideReadOnly = 1u << 3,   // always hidden here; accepted so callers can say it
};

struct FileDialogRequest {
    TopWindow* owner = nullptr;
    bool save = false;            // a save dialog; else an open dialog
    std::string title;
    std::vector<FileFilter> filters;
    int filterIndex = 0;          // the filter shown first
    std::string initialName;      // a name or a path; its directory is where the dialog opens
    unsigned flags = 0;           // FileDialogFlags
    size_t capacity = 260;        // a longer choice fails as a full name buffer does
};

// True with the chosen path; false when cancelled or the name does not fit `capacity` (the
// terminating zero counts).
bool chooseFile(const FileDialogRequest& request, std::string& chosen);
// The Qt filter text of one pair, for tests: "Orvel UT files (*.ut?)".
std::string qtFilterText(const FileFilter& f);

// ---- Colour chooser ------------------------------------------------------------------------

// The full chooser starting from `colour`; true with the chosen colour. A second call while one
// is open returns false at once.
bool chooseColour(TopWindow* owner, Colour& colour);
Colour customColour(int index);  // 0..15
void setCustomColour(int index, Colour c);
