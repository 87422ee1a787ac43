// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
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

namespace {
constinit MessageStyle style;  // constant-initialised: safe to use from static initialisers
// The largest buffer a style may ask for; the viewer's is 2048, the painter's 1024.
constexpr int MAX_TEXT_CHARS = 4096;

bool showFormatted(MsgKind kind, const char* format, va_list args)
{
    char text[MAX_TEXT_CHARS];
    int chars = std::clamp(style.textChars, 1, MAX_TEXT_CHARS);
    vsnprintf(text, size_t(chars), format, args);
    size_t k = size_t(kind);
    std::string title = style.titleOf ? style.titleOf(kind) : std::string(style.titles[k] ? style.titles[k] : "");
    return messageBox(kind, style.icons[k], title.c_str(), text);
}
}  // namespace

void setMessageStyle(const MessageStyle& s) { style = s; }
const MessageStyle& messageStyle() { return style; }

void showError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    showFormatted(MsgKind::Error, format, args);
    va_end(args);
}

void showWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    showFormatted(MsgKind::Warning, format, args);
    va_end(args);
}

void showInfo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    showFormatted(MsgKind::Info, format, args);
    va_end(args);
}

bool askOkCancel(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool ok = showFormatted(MsgKind::Question, format, args);
    va_end(args);
    return ok;
}

void showFileError(const char* name)
{
    const char* reason = strerror(errno);
    showError("%s: %s", name, reason);
}
