#include "platform/core/messages.h"

#include <cstdio>
#include <deque>

namespace {
MessageHandler handler = nullptr;
bool echo = true;
std::vector<RecordedMessage> record;
std::deque<bool> answers;
}

bool messageBox(MsgKind kind, const char* title, const char* text)
{
    record.push_back({kind, title, text});
    if (handler) return handler(kind, title, text);
    if (echo) fprintf(stderr, "%s: %s\n", title, text);
    if (kind != MsgKind::Question || answers.empty()) return true;
    bool a = answers.front();
    answers.pop_front();
    return a;
}

void setMessageHandler(MessageHandler h) { handler = h; }
void setMessageEcho(bool on) { echo = on; }
const std::vector<RecordedMessage>& recordedMessages() { return record; }
void clearRecordedMessages() { record.clear(); }
void scriptAnswers(std::vector<bool> a) { answers.assign(a.begin(), a.end()); }
