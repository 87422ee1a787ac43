// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's values in the settings store, key "Software\Orvel Software\Corvanis": window
// and panel rectangles ("%ld,%ld,%ld,%ld") and the language index ("%ld"). Failures are
// reported with showInfo and the painter keeps its built-in values.
#pragma once

#include "platform/core/window_rect.h"

extern const char* const kPainterKey;  // "Software\Orvel Software\Corvanis"

// The main window's and the panels' rectangles, as the platform's windows take them.
using PanelRect = WindowRect;

// True when the key exists (holds a value).
bool settingsKeyExists();
// True with `rect` when the value holds four numbers and is at least 1 x 1. A missing key or a
// value that does not read as four numbers is reported; an empty or inverted one is not.
bool readWindowPosition(const char* name, PanelRect& rect);
// True when written; a failure is reported.
bool writeWindowPosition(const char* name, const PanelRect& rect);
// True with `index` when "Language" is present and reads as an index 0..11; a missing key is
// reported, anything else is ignored silently.
bool readLanguage(int& index);
bool writeLanguage(int index);
// First run: the nine rectangles with right and bottom 0, which every reader refuses.
void writeFirstRunPositions();
