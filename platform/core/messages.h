// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes without a window system: the GUI installs a handler that shows a real box;
// batch runs and tests get "TITLE: TEXT" on standard error, a record, and scripted answers.
// The message functions of both programs (showError, showInfo, ...) live here once; each
// program sets its titles and icons with setMessageStyle at start.
#pragma once

#include <array>
#include <string>
#include <vector>

enum class MsgKind { Error, Warning, Info, Question };
// The icon is the program's choice: the viewer's errors carry the exclamation mark and its
// information no icon, the painter's errors the stop sign.
enum class MsgIcon { Stop, Exclamation, Information, Question, None };

struct RecordedMessage {
    MsgKind kind;
    std::string title;
    std::string text;
    MsgIcon icon = MsgIcon::Stop;
};

// A handler shows the box and returns true for OK (false for Cancel on a question); `context`
// is what setMessageHandler was given with it.
using MessageHandler = bool (*)(void* context, MsgKind kind, MsgIcon icon, const char* title, const char* text);

// Error: stop, Warning: exclamation, Info: information, Question: question.
MsgIcon defaultIcon(MsgKind kind);
// Shows one message; returns true when the answer was OK. Every message is recorded.
bool messageBox(MsgKind kind, const char* title, const char* text);
bool messageBox(MsgKind kind, MsgIcon icon, const char* title, const char* text);
// Installs the GUI handler with its context; nullptr goes back to standard error.
void setMessageHandler(MessageHandler handler, void* context = nullptr);
// Batch/test mode: echo to standard error on or off (tests switch it off to keep logs quiet).
void setMessageEcho(bool on);

// The record, for tests and batch runs.
const std::vector<RecordedMessage>& recordedMessages();
void clearRecordedMessages();
// Answers for the next questions without a handler, taken in order; OK when none is left.
void scriptAnswers(std::vector<bool> answers);

// ---- Each program's message functions --------------------------------------------------
// The texts are printf formats; the program registers its titles and icons at start.

// Titles and icons of the four kinds, indexed by MsgKind. When `titleOf` is set it answers
// instead of `titles` at the time of each message, given `titleContext` (the painter's come
// from the language module, which can change while it runs).
struct MessageStyle {
    std::array<const char*, 4> titles = {"Error", "Warning", "Info", "Question"};
    std::string (*titleOf)(const void* context, MsgKind kind) = nullptr;
    const void* titleContext = nullptr;
    std::array<MsgIcon, 4> icons = {MsgIcon::Stop, MsgIcon::Exclamation, MsgIcon::Information,
                                    MsgIcon::Question};
    int textChars = 1024;  // the formatting buffer, terminating zero included: longer texts are cut
};
// Replaces the style; until a program sets one the neutral titles above are used.
void setMessageStyle(const MessageStyle& style);
const MessageStyle& messageStyle();

void showError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void showWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void showInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// True when OK was pressed.
bool askOkCancel(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "%s: %s" with `name` and the system's text for the current errno, as an error.
void showFileError(const char* name);
