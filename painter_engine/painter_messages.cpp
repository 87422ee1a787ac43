/*
 * Four variadic wrappers each open their argument list, pass it with a kind and a title to one
 * helper, and close it again; the helper registers the strings before looking up the title and
 * cuts the text to 1023 characters.
 */
#include "painter_engine/painter_messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "painter_engine/painter_strings.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"

namespace {
bool show(MsgKind kind, int titleId, const char* format, va_list args)
{
    registerPainterStrings();
    char text[1024];
    vsnprintf(text, sizeof text, format, args);
    std::string title = moduleString(titleId);
    return messageBox(kind, title.c_str(), text);
}
}

void showError(const char* format, ...)
{
    va_list a;
    va_start(a, format);
    show(MsgKind::Error, STR_TITLE_ERROR, format, a);
    va_end(a);
}

void showWarning(const char* format, ...)
{
    va_list a;
    va_start(a, format);
    // Warnings carry the error title; only the kind sets them apart from errors.
    show(MsgKind::Warning, STR_TITLE_ERROR, format, a);
    va_end(a);
}

void showInfo(const char* format, ...)
{
    va_list a;
    va_start(a, format);
    show(MsgKind::Info, STR_TITLE_INFO, format, a);
    va_end(a);
}

bool askOkCancel(const char* format, ...)
{
    va_list a;
    va_start(a, format);
    bool ok = show(MsgKind::Question, STR_TITLE_SAVE_FILE, format, a);
    va_end(a);
    return ok;
}
