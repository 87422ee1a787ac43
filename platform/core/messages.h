// Message boxes without a window system: the GUI installs a handler that shows a real box;
// batch runs and tests get "TITLE: TEXT" on standard error, a record, and scripted answers.
#pragma once

#include <string>
#include <vector>

enum class MsgKind { Error, Warning, Info, Question };

struct RecordedMessage {
    MsgKind kind;
    std::string title;
    std::string text;
};

// A handler shows the box and returns true for OK (false for Cancel on a question).
using MessageHandler = bool (*)(MsgKind kind, const char* title, const char* text);

// Shows one message; returns true when the answer was OK. Every message is recorded.
bool messageBox(MsgKind kind, const char* title, const char* text);
// Installs the GUI handler; nullptr goes back to standard error.
void setMessageHandler(MessageHandler handler);
// Batch/test mode: echo to standard error on or off (tests switch it off to keep logs quiet).
void setMessageEcho(bool on);

// The record, for tests and batch runs.
const std::vector<RecordedMessage>& recordedMessages();
void clearRecordedMessages();
// Answers for the next questions without a handler, taken in order; OK when none is left.
void scriptAnswers(std::vector<bool> answers);
