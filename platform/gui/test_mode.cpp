// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/test_mode.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>

#include "platform/gui/gui_context.h"

namespace {

// Lets dialogs be answered from a queue instead of by a person, and keeps a list of the dialogs
// shown. Both live in the DialogScript of guiContext(), together with the switches for test mode
// and for echoing to standard error. A dialog takes its answer from the front of the queue with
// takeDialogAnswer and reports the outcome through recordDialog. The queue is filled by direct
// calls or by loadDialogScript, which dialogTestModeFromEnvironment calls for the script named in
// the environment.
const char* kindName(DialogKind k)
{
    switch (k) {
    case DialogKind::MessageBox: return "message";
    case DialogKind::OpenFile: return "open";
    case DialogKind::SaveFile: return "save";
    case DialogKind::Colour: return "colour";
    case DialogKind::Print: return "print";
    }
    return "?";
}
DialogScript& script() { return guiContext().dialogs; }

}  // namespace

void setDialogTestMode(bool on) { script().on = on; }
bool dialogTestMode() { return script().on; }
void scriptDialogAnswers(std::vector<DialogAnswer> a) { script().answers.assign(a.begin(), a.end()); }
void addDialogAnswer(const DialogAnswer& a) { script().answers.push_back(a); }
int dialogAnswersLeft() { return int(script().answers.size()); }
const std::vector<RecordedDialog>& recordedDialogs() { return script().record; }
void clearRecordedDialogs() { script().record.clear(); }

bool takeDialogAnswer(DialogAnswer& out)
{
    std::deque<DialogAnswer>& answers = script().answers;
    // With nothing queued `out` keeps what the caller put there.
    if (answers.empty()) return false;
    out = answers.front();
    answers.pop_front();
    return true;
}

void recordDialog(const RecordedDialog& d)
{
    DialogScript& s = script();
    s.record.push_back(d);
    if (s.echo)
        fprintf(stderr, "dialog %s: %s: %s -> %s\n", kindName(d.kind), d.title.c_str(), d.text.c_str(),
                d.ok ? (d.answer.empty() ? "OK" : d.answer.c_str()) : "Cancel");
}

bool loadDialogScript(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::vector<DialogAnswer> read;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start);
        size_t space = line.find(' ');
        std::string word = line.substr(0, space);
        // Only the spaces after the word are skipped, so a name keeps its inner ones: "file  my
        // plan.txt" gives "my plan.txt".
        std::string rest = space == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', space));
        DialogAnswer a;
        bool good = true;
        if (word == "ok" && rest.empty()) {
        } else if (word == "cancel" && rest.empty()) {
            a.ok = false;
        } else if ((word == "file" || word == "print") && !rest.empty()) {
            a.text = rest;
        } else if (word == "colour" && rest.size() == 6 && rest.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
            // The condition has let through exactly six hex digits, so strtoul reads them all;
            // ff8000 becomes 0xff8000.
            a.colour = Colour(strtoul(rest.c_str(), nullptr, 16));
        } else {
            good = false;
        }
        if (!good) {
            error = path + ":" + std::to_string(number) + ": expected ok, cancel, file PATH, colour RRGGBB or print FILE, found \"" + line + "\"";
            return false;
        }
        read.push_back(a);
    }
    for (const DialogAnswer& a : read) script().answers.push_back(a);
    return true;
}

bool dialogTestModeFromEnvironment(std::string& error)
{
    const char* path = getenv("TS_DIALOG_SCRIPT");
    if (!path || !*path) {
        // nobody can answer a box on the offscreen platform: it would wait for ever
        if (QGuiApplication::platformName() == "offscreen") script().on = script().echo = true;
        return true;
    }
    // Loaded before test mode is switched on, so a bad script leaves the mode as it was.
    if (!loadDialogScript(path, error)) return false;
    script().on = true;
    script().echo = true;
    return true;
}
