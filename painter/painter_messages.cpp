// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter/painter_messages.h"

#include "painter_engine/painter_strings.h"
#include "platform/core/messages.h"

namespace {

// The count includes the terminating null.
constexpr int MESSAGE_CHARS = 1024;

std::string titleOf(const void*, MsgKind kind)
{
    switch (kind) {
    case MsgKind::Error:
    case MsgKind::Warning: return painterString(STR_TITLE_ERROR);
    case MsgKind::Info: return painterString(STR_TITLE_INFO);
    case MsgKind::Question: return painterString(STR_TITLE_SAVE_FILE);
    }
    // Each kind listed above returns inside the switch, so the empty title is reached only by a
    // value outside those cases.
    return "";
}

}  // namespace

void usePainterMessages()
{
    // Fields not set here keep the defaults of MessageStyle.
    MessageStyle s;  // the standard icons: stop, exclamation, information, question
    s.titleOf = titleOf;
    s.textChars = MESSAGE_CHARS;
    setMessageStyle(s);
}
