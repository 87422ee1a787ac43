// SPDX-License-Identifier: GPL-3.0-or-later
// The job files of a batch run (--print, --render), read after the model in the start's order.
#pragma once

#include <string>
#include <vector>

#include "viewer/parameter_file.h"

struct ModelStore;

struct BatchFiles {
    const std::string& params;              // --params, "" for none
    const std::string& view;                // --view, "" for none
    const std::vector<std::string>& sets;   // --set KEY=VALUE, each checked with the options
};

// The parameter file (no library to fall back on; its objects loaded unless a reload is
// pending), then the single-view file, then the sets as single-view lines. False with the
// message shown when a file cannot be used; `command` ("--print") starts the messages.
bool applyBatchFiles(const char* command, const BatchFiles& files, ParameterFileTarget& params,
                     ModelStore& store, std::string& logoFile, std::string& bitMapFile);

// Every --set KEY=VALUE names a single-view file key with a value of its kind (a flag 0 or 1, a
// finite decimal number, or a text without blanks); false after the message for the first that
// does not, `command` ("--print") starting it.
bool checkBatchSets(const char* command, const std::vector<std::string>& sets);
