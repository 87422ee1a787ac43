#include "platform/core/messages.h"

#include <cstdio>
#include <deque>

namespace {
MessageHandler handler = nullptr;
bool echo = true;
std::vector<RecordedMessage> record;
std::deque<bool> answers;
}

MsgIcon defaultIcon(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Error: return MsgIcon::Stop;
    case MsgKind::Warning: return MsgIcon::Exclamation;
    case MsgKind::Info: return MsgIcon::Information;
    case MsgKind::Question: return MsgIcon::Question;
    }
    return MsgIcon::None;
}

bool messageBox(MsgKind kind, const char* title, const char* text)
{
    return messageBox(kind, defaultIcon(kind), title, text);
}

bool messageBox(MsgKind kind, MsgIcon icon, const char* title, const char* text)
{
    record.push_back({kind, title, text, icon});
    if (handler) return handler(kind, icon, title, text);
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
