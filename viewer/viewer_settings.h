// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's values in the settings store (key "Software\Orvel Software\Scenor"), read into
// 256-byte buffers. Read failures leave the caller's default; write failures are not reported.
#pragma once

#include <optional>
#include <string>

#include "platform/core/window_rect.h"

// "Language" ("%ld"): replaces `languageIndex` when present and numeric; true when it did.
bool readLanguageSetting(int& languageIndex);
void writeLanguageSetting(int languageIndex);
// "Pos_Window", "Pos_PlanWindow" ("%ld,%ld,%ld,%ld"): 1 with `rect` filled when four numbers
// can be read, else 0 and `rect` untouched.
int readWindowRect(const char* name, WindowRect& rect);
int writeWindowRect(const char* name, const WindowRect& rect);
// "UserLogo", "BMPfile", "flightFileName": the text when present and not empty.
std::optional<std::string> readTextSetting(const char* name);
void writeTextSetting(const char* name, const char* text);
