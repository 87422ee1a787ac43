// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/batch_files.h"

#include <cstdio>

#include "engine/furniture.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "viewer/view_file.h"

bool applyBatchFiles(const char* command, const BatchFiles& files, ParameterFileTarget& params,
                     ModelStore& store, std::string& logoFile, std::string& bitMapFile)
{
    ViewSettings& s = params.settings;
    if (!files.params.empty()) {
        FILE* f = fopen(files.params.c_str(), "r");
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
    for (const std::string& kv : files.sets) {
        const size_t eq = kv.find('=');
        if (eq == std::string::npos) continue;  // the options refuse these before
        const std::string line = kv.substr(0, eq) + " " + kv.substr(eq + 1);
        applyViewFileLine(line.c_str(), target);
    }
    return true;
}
