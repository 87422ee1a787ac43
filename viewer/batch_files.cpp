// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/batch_files.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdio>

#include "engine/furniture.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "platform/core/options.h"
#include "viewer/view_file.h"
#include "platform/core/env.h"

namespace {

// Checks the --set words of a batch run and applies its job files to the viewer's settings. The
// batch runs call checkBatchSets while reading their options, so a bad word stops them before the
// model is loaded. applyBatchFiles takes the parameter file, then the view file, then the sets,
// all working on the same ViewSettings, so a later source can replace what an earlier one set.
bool setIsViewLine(const std::string& kv)
{
    // The first '=' divides the word, so a text value may hold another: "a=b=c" is key a with
    // value b=c. An empty key or an empty value is refused.
    size_t eq = kv.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == kv.size()) return false;
    std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
    double number;
    switch (viewFileKeyKind(key.c_str())) {
    case ViewValueKind::None: return false;
    case ViewValueKind::Flag: return value == "0" || value == "1";
    case ViewValueKind::Real: return parseDecimal(value.c_str(), -DBL_MAX, DBL_MAX, number);
    case ViewValueKind::Text:
        return std::none_of(value.begin(), value.end(), [](char c) { return isspace((unsigned char)c); });
    }
    return false;
}

}  // namespace

bool checkBatchSets(const char* command, const std::vector<std::string>& sets)
{
    for (const std::string& kv : sets) {
        if (setIsViewLine(kv)) continue;
        showError("%s: --set %s: expected KEY=VALUE with a single-view file key and its value "
                  "(a flag 0 or 1, a number, or a text without blanks)",
                  command, kv.c_str());
        return false;
    }
    return true;
}

bool applyBatchFiles(const char* command, const BatchFiles& files, ParameterFileTarget& params,
                     ModelStore& store, std::string& logoFile, std::string& bitMapFile)
{
    ViewSettings& s = params.settings;
    if (!files.params.empty()) {
        // Opened only to tell two failures apart: a file that cannot be opened gets the file
        // error, one that opens but cannot be read as parameters gets the message below.
        FILE* f = openForReading(files.params, "r");
        if (!f) {
            showFileError(files.params.c_str());
            return false;
        }
        fclose(f);
        if (!readParameterFile(files.params, "", params)) {
            showError("%s: --params %s: not a viewer parameter file", command, files.params.c_str());
            return false;
        }
        // the objects the file places: a pending reload loads them, else they are loaded here
        if (!store.reloadPending && !refreshFurniture(params.furniture, store, s)) return false;
    }
    // the offsets as the parameter file left them
    ViewFileTarget target{s, logoFile, bitMapFile, store.offsetEast, store.offsetNorth};
    if (!files.view.empty() && !readViewFile(files.view, target)) {
        showFileError(files.view.c_str());
        return false;
    }
    // Each set becomes a view file line, KEY=VALUE turning into "KEY VALUE", and goes through the
    // target the view file used.
    for (const std::string& kv : files.sets) {
        const size_t eq = kv.find('=');
        if (eq == std::string::npos) continue;  // the options refuse these before
        const std::string line = kv.substr(0, eq) + " " + kv.substr(eq + 1);
        applyViewFileLine(line.c_str(), target);
    }
    return true;
}
