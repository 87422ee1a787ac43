// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>

namespace {

// The process's message service: the box handler, the record and the scripted answers, and
// each program's style. Made on first use, so messages from static initialisers work, and
// never freed, so messages while the process ends do too.
struct MessageService {
    MessageHandler handler = nullptr;
    void* handlerContext = nullptr;
    bool echo = true;
    std::vector<RecordedMessage> record;
    std::deque<bool> answers;
    MessageStyle style;
};

// The pointer is set once, at the first call, and all functions here share the one object behind
// it.
MessageService& service()
{
    static MessageService* s = new MessageService;
    return *s;
}

}  // namespace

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
    MessageService& m = service();
    // Recorded before the handler runs, so the entry exists while the box is still open. The
    // strings are copied; the caller's buffers may go afterwards.
    m.record.push_back({kind, title, text, icon});
    // With a handler its answer is final: nothing is echoed and the scripted answers stay in the
    // queue.
    if (m.handler) return m.handler(m.handlerContext, kind, icon, title, text);
    if (m.echo) fprintf(stderr, "%s: %s\n", title, text);
    // Only questions use up an answer; an error shown between two questions does not shift the
    // script.
    if (kind != MsgKind::Question || m.answers.empty()) return true;
    bool a = m.answers.front();
    m.answers.pop_front();
    return a;
}

void setMessageHandler(MessageHandler h, void* context)
{
    service().handler = h;
    // Removing the handler also drops its context, so no pointer to a closed window stays behind.
    service().handlerContext = h ? context : nullptr;
}
void setMessageEcho(bool on) { service().echo = on; }
// This is the live vector: a later message can move its elements, so keep no reference to one
// across a message.
const std::vector<RecordedMessage>& recordedMessages() { return service().record; }
void clearRecordedMessages() { service().record.clear(); }
// Replaces answers left over from an earlier script instead of adding to them.
void scriptAnswers(std::vector<bool> a) { service().answers.assign(a.begin(), a.end()); }

namespace {
// The largest buffer a style may ask for; the viewer's is 2048, the painter's 1024.
constexpr int MAX_TEXT_CHARS = 4096;

// Shared by the four printf-style functions: formats the text, picks title and icon by kind, and
// passes on the answer of messageBox.
bool showFormatted(MsgKind kind, const char* format, va_list args)
{
    const MessageStyle& style = service().style;
    char text[MAX_TEXT_CHARS];
    // The lower bound leaves room for the terminating zero, the upper one keeps vsnprintf inside
    // `text`: 0 becomes 1, 9000 becomes 4096.
    int chars = std::clamp(style.textChars, 1, MAX_TEXT_CHARS);
    vsnprintf(text, size_t(chars), format, args);
    // The order of MsgKind must match the order of `titles` and `icons`.
    size_t k = size_t(kind);
    // A local string owns the title, so the pointer given to messageBox lasts until the box is
    // answered.
    std::string title = style.titleOf ? style.titleOf(style.titleContext, kind) : std::string(style.titles[k] ? style.titles[k] : "");
    return messageBox(kind, style.icons[k], title.c_str(), text);
}
}  // namespace

// Copies the struct but not what it points to: the title texts and `titleContext` must stay valid
// as long as the style is in use.
void setMessageStyle(const MessageStyle& s) { service().style = s; }
const MessageStyle& messageStyle() { return service().style; }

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
    // The answer is held in a variable because va_end has to run before the return.
    bool ok = showFormatted(MsgKind::Question, format, args);
    va_end(args);
    return ok;
}

void showFileError(const char* name)
{
    // errno is read before anything else here can change it; callers must likewise call this
    // straight after the failure.
    const char* reason = strerror(errno);
    showError("%s: %s", name, reason);
}
