// SPDX-License-Identifier: GPL-3.0-or-later
// Test mode: modal dialogs (message boxes, file, colour and print dialogs) do not wait for a
// person. Each takes the next scripted answer and is recorded, so GUI tests run offscreen.
// Without a scripted answer a message box answers OK and the other dialogs answer Cancel.
#pragma once

#include <string>
#include <vector>

#include "platform/core/messages.h"
#include "platform/core/surface.h"

enum class DialogKind { MessageBox, OpenFile, SaveFile, Colour, Print };

struct DialogAnswer {
    bool ok = true;          // OK (or a chosen file, colour, printer); false: Cancel
    std::string text;        // file dialogs: the chosen name; print dialog: the PDF file to print to
    Colour colour = 0;       // colour chooser
};

struct RecordedDialog {
    DialogKind kind;
    std::string title;
    std::string text;        // message text; file dialogs: the initial name; colour: "" 
    MsgKind messageKind = MsgKind::Info;
    bool ok = false;         // the answer given
    std::string answer;      // chosen file or PDF file
};

void setDialogTestMode(bool on);
bool dialogTestMode();
// Answers for the next dialogs of any kind, in order (replaces what is left).
void scriptDialogAnswers(std::vector<DialogAnswer> answers);
void addDialogAnswer(const DialogAnswer& answer);
int dialogAnswersLeft();
const std::vector<RecordedDialog>& recordedDialogs();
void clearRecordedDialogs();

// A script file, one answer a line ('#' starts a comment):
//   ok | cancel | file PATH | colour RRGGBB | print PDF-FILE
// Returns false with `error` ("FILE:LINE: ...") for a line it cannot read; nothing is queued then.
bool loadDialogScript(const std::string& path, std::string& error);
// Programs call this at start: when the environment names a script in TS_DIALOG_SCRIPT, test
// mode goes on with its answers, and each dialog is written to standard error as
// "dialog KIND: TITLE: TEXT -> ANSWER" (batch and end-to-end tests read it). On the offscreen
// platform without a script the same happens with the default answers, as nobody could answer.
// False on a bad script.
bool dialogTestModeFromEnvironment(std::string& error);

// Used by the dialogs themselves: the next answer (false: none scripted).
bool takeDialogAnswer(DialogAnswer& out);
void recordDialog(const RecordedDialog& d);
