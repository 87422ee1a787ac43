// SPDX-License-Identifier: GPL-3.0-or-later
// The single-view file (`.uv?`): one view as lines of a key and a value. Also the start values
// of the view and display settings.
#pragma once

#include <cstdio>
#include <string>

#include "model/model_store.h"
#include "engine/view_settings.h"

// What the single-view file reads and writes beyond ViewSettings; the caller binds the texts
// where it keeps them. Eye east and north are written absolute: store value plus the offset.
struct ViewFileTarget {
    ViewSettings& settings;
    std::string& logoFile;
    std::string& bitMapFile;
    double offsetEast = 0, offsetNorth = 0;
};

// Reads the file line by line, each line whole however long; a file that cannot be opened
// changes nothing and reports nothing.
// Returns whether the file was read (false, errno set, when it could not be opened or read).
// "shade"/"Shade", "furniture"/"Furniture" and "flightFileName"/"Flightfile" are each
// accepted, so a file this program wrote reads back whole.
bool readViewFile(const std::string& path, ViewFileTarget& target);
// One line as the reader takes it (the key and value words); false when it is not a view key.
bool applyViewFileLine(const char* line, ViewFileTarget& target);
// What a key's value is: a flag (0 or 1), a decimal number, a text; None for no view key.
enum class ViewValueKind { None, Flag, Real, Text };
ViewValueKind viewFileKeyKind(const char* key);
// The single-view file's text, a "key value" line each.
std::string viewFileText(const ViewFileTarget& target);
// Writes every line of the single-view file to an open text stream.
void writeViewFile(FILE* out, const ViewFileTarget& target);

// Display start values of the settings the engine reads, then applyViewDefaults.
void applyDisplayDefaults(ViewSettings& s, ModelStore& store);
// View start values, the recompute flags cleared, then ResetView for the model in the store.
void applyViewDefaults(ViewSettings& s, ModelStore& store);
