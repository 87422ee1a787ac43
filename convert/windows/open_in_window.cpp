// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/windows/open_in_window.h"

#include "convert/conversion.h"
#include "convert/open_source.h"
#include "platform/core/messages.h"
#include "platform/core/program_start.h"
#include "platform/gui/progress_dialog.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// Lets terrain source files be opened as if they were models, converting them first when needed.
// convertSourceForOpen replaces the path with that of the model, either reused or freshly built by
// a job it polls while a progress dialog runs. openableCommandLine applies this to each file word
// of a command line and joins the words again.
const char* const kSourceFilterDescription =
    "Terrain data (*.tif *.tiff *.asc *.xml *.landxml *.csv *.txt *.xyz *.pts *.obj *.ply)";
const char* const kSourceFilterPattern = "*.tif;*.tiff;*.asc;*.xml;*.landxml;*.csv;*.txt;*.xyz;*.pts;*.obj;*.ply";

bool convertSourceForOpen(TopWindow* owner, std::string& path)
{
    // Other files are left to the caller with their path unchanged.
    if (!isConvertibleSource(path)) return true;
    bool reuse = false, inDataFolder = false;
    std::string model = modelPathForSource(path, reuse, inDataFolder);
    if (reuse) {
        path = model;
        return true;
    }
    ProgressDialog* dialog = openProgressDialog(owner, "Converting", "Converting " + path);
    SourceJob* job = beginSourceConversion(path, model);
    double fraction = 0;
    std::string stage;
    bool cancelled = false;
    while (!sourceConversionEnded(job, fraction, stage)) {
        if (!cancelled && !stepProgressDialog(dialog, fraction, stage.empty() ? "Converting " + path : stage)) {
            // Cancelling only asks the job to stop; the loop goes on until it has ended, without
            // stepping the dialog again.
            cancelSourceConversion(job);
            cancelled = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    closeProgressDialog(dialog);
    std::string error;
    if (!endSourceConversion(job, error)) {
        // A user who cancelled needs no message.
        if (!cancelled) showError("%s", error.c_str());
        return false;
    }
    // Shown before `path` changes, as the text names the source.
    if (inDataFolder) showInfo("%s could not be written beside the source: converted into %s", path.c_str(), model.c_str());
    path = model;
    return true;
}

std::string openableCommandLine(int argc, char** argv)
{
    std::vector<std::string> words(argv, argv + std::max(argc, 0));
    for (auto& w : words) {
        std::string path = w;
        // On failure or cancel the word keeps naming the source.
        if (!w.empty() && w[0] != '-' && isConvertibleSource(w) && convertSourceForOpen(nullptr, path)) w = path;
    }
    std::vector<char*> pointers;
    // Taken after all replacements, because assigning to a word could move its characters and
    // leave a pointer dangling.
    for (auto& w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
    return joinCommandLine(int(words.size()), pointers.data());
}
