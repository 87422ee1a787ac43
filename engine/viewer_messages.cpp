// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/viewer_messages.h"

#include "platform/core/messages.h"

namespace {
// Long enough for a path of 259 characters with any of the reader messages around it.
constexpr int MESSAGE_CHARS = 2048;
}

void useViewerMessages()
{
    MessageStyle s;
    // the viewer shows only errors and information; the other two kinds keep its name
    s.titles = {"Scenor: Error", "Scenor: Warning", "Scenor: Info", "Scenor"};
    s.icons = {MsgIcon::Exclamation, MsgIcon::Exclamation, MsgIcon::None, MsgIcon::Question};
    s.textChars = MESSAGE_CHARS;
    setMessageStyle(s);
}
