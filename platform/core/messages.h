// Message boxes without a window system: the GUI installs a handler that shows a real box;
// batch runs and tests get "TITLE: TEXT" on standard error, a record, and scripted answers.
#pragma once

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

// A handler shows the box and returns true for OK (false for Cancel on a question).
using MessageHandler = bool (*)(MsgKind kind, MsgIcon icon, const char* title, const char* text);

// Error: stop, Warning: exclamation, Info: information, Question: question.
MsgIcon defaultIcon(MsgKind kind);
// Shows one message; returns true when the answer was OK. Every message is recorded.
bool messageBox(MsgKind kind, const char* title, const char* text);
bool messageBox(MsgKind kind, MsgIcon icon, const char* title, const char* text);
// Installs the GUI handler; nullptr goes back to standard error.
void setMessageHandler(MessageHandler handler);
// Batch/test mode: echo to standard error on or off (tests switch it off to keep logs quiet).
void setMessageEcho(bool on);

// The record, for tests and batch runs.
const std::vector<RecordedMessage>& recordedMessages();
void clearRecordedMessages();
// Answers for the next questions without a handler, taken in order; OK when none is left.
void scriptAnswers(std::vector<bool> answers);
