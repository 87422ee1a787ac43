// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's message style: "Scenor: Error" with the exclamation mark, "Scenor: Info" with
// no icon, texts of up to 2047 characters. Every entry point sets it before the first message.
#pragma once

void useViewerMessages();
