// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's message style: titles from the language strings 483 (error and warning), 484
// (information) and 485 (question: save file), read at each message as the language can
// change; the standard icons; texts of up to 1023 characters. Every entry point sets it first.
#pragma once

void usePainterMessages();
