/*
 * Formats printf-style text into a fixed buffer and passes it to the platform message box, with
 * kind, icon and title set by the entry point used.
 */
#include "model/viewer_messages.h"

#include "platform/core/messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
// Long enough for a path of 259 characters with any of the reader messages around it.
constexpr int MESSAGE_CHARS = 2048;

void showFormatted(MsgKind kind, MsgIcon icon, const char* title, const char* format, va_list args)
{
    char text[MESSAGE_CHARS];
    // Text beyond 2047 characters is cut off and still terminated, so a long path cannot overrun
    // the buffer.
    vsnprintf(text, sizeof text, format, args);
    messageBox(kind, icon, title, text);
}
}

void showError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    showFormatted(MsgKind::Error, MsgIcon::Exclamation, "Scenor: Error", format, args);
    va_end(args);
}

void showInfo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    showFormatted(MsgKind::Info, MsgIcon::None, "Scenor: Info", format, args);
    va_end(args);
}

void showFileError(const char* name)
{
    // Callers must come here straight after the failing call, before another one changes errno.
    const char* reason = strerror(errno);
    showError("%s: %s", name, reason);
}
