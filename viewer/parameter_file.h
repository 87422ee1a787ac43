// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's parameter file (`.uh?`, and "scenor.uh" in the library): an XML document with
// the panels shown, the system pens, the palette choice, the feature lines drawn, the colouring,
// the print options and the furniture objects. Read with TinyXML, written as text line by line.
#pragma once

#include <string>

#include "engine/furniture.h"
#include "engine/view_settings.h"

// Which panels are shown; written to and read from the parameter file.
struct PanelFlags {
    bool planShown = true, parametersShown = false, legendShown = false, furnitureShown = false,
         drivingShown = false, lightShown = false, layersShown = false, moveShown = false;
};

// What a print carries: the viewing location, the maker's logo, the user title block.
struct PrintFlags {
    bool title = true, logo = true, userLogo = true;
};

// Everything the parameter file reads and writes; the caller binds where it keeps each part.
struct ParameterFileTarget {
    ViewSettings& settings;  // pens, palette, draw and colourby switches
    PanelFlags& panels;
    PrintFlags& print;
    FurnitureTable& furniture;
};

// Reads PATH, else libraryPath + "/scenor.uh" (no fallback when libraryPath is empty); traces
// each step in the trace log. Missing elements and attributes leave their settings unchanged.
// False when neither file could be loaded as a parameter file (settings unchanged).
bool readParameterFile(const std::string& path, const std::string& libraryPath, ParameterFileTarget& t);
// Writes the whole file (to a temporary in the same folder, renamed over PATH when complete,
// so a failed write never leaves half a file). False when it could not be written.
bool writeParameterFile(const std::string& path, const ParameterFileTarget& t);
// The text writeParameterFile writes, with the given date and time texts.
std::string parameterFileText(const std::string& path, const ParameterFileTarget& t, const std::string& date,
                              const std::string& time);

// Value rules of the file, exposed for tests.
std::string escapeAttribute(const std::string& text);  // & < > " as entities
// At most `maxBytes` bytes of `text`, never ending inside a UTF-8 character.
std::string cutText(const std::string& text, size_t maxBytes);
