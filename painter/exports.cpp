// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter/exports.h"

#include <cctype>

#include "painter/painter_state.h"
#include "platform/core/messages.h"
#include "platform/core/env.h"
#include "platform/core/process.h"
#include "platform/core/trace.h"

namespace {

// An editor variable's words: "emacs -nw" is a program and its option, split on blanks
// only, so no quoting or expansion of a shell applies.
std::vector<std::string> words(const std::string& text)
{
    // Runs of blanks and leading or trailing blanks give no empty words, so "emacs  -nw " still
    // yields two. Text of blanks alone yields an empty vector.
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) out.push_back(word), word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to push it, so it is added here.
    if (!word.empty()) out.push_back(word);
    return out;
}

}  // namespace

bool writeVolumeExport(PainterState& p, const std::string& name)
{
    // Cleared before anything is tried, so after a failed write openTableInEditor finds no table
    // and does nothing.
    p.tableWritten = false;
    p.tableFile.clear();
    PainterModel& m = p.engine.model;
    // The volumes are recomputed only when the model's volumes or areas are marked changed or a
    // generate request is pending. Without a loaded model the table is written from the regions as
    // they stand.
    if (p.modelLoaded && (m.volumesChanged || m.areasChanged || p.regions.generateRequest))
        computeVolumes(p.regions, m);
    if (!writeVolumeFile(name, p.regions, p.clock)) {
        showError("Cannot write the volume table <%s>", name.c_str());
        return false;
    }
    p.tableFile = name;
    p.tableWritten = true;
    return true;
}

std::vector<std::string> editorCommand(const std::string& file)
{
    std::vector<std::string> argv;
    if (!findProgram("xdg-open").empty()) {
        argv = {"xdg-open"};
    } else {
        std::string editor;
        // EDITOR is read only when reading VISUAL fails. A value of blanks alone leaves argv
        // empty, which the caller takes as no editor.
        if (readEnvironment("VISUAL", editor) || readEnvironment("EDITOR", editor)) argv = words(editor);
    }
    if (argv.empty()) return argv;
    argv.push_back(file);
    return argv;
}

bool openTableInEditor(PainterState& p)
{
    // Both fields are set by a successful writeVolumeExport, so that call has to come first.
    if (!p.tableWritten || p.tableFile.empty()) return false;
    std::vector<std::string> argv = editorCommand(p.tableFile);
    if (argv.empty()) {
        traceLog("\nno text editor: neither xdg-open nor VISUAL or EDITOR\n");
        return false;
    }
    std::string line = "\n";
    for (const std::string& a : argv) line += a + " ";
    traceLog((line + "\n").c_str());
    std::string error;
    if (!startDetached(argv, error)) {
        traceLogf("\n%s\n", error.c_str());
        return false;
    }
    return true;
}
