// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up helpers both programs share: the suite's settings key, the command line as one text,
// and the language module a locale starts with.
#pragma once

#include <string>

// The suite's own key of the settings store, where "Current Job" and "Current Library" live.
inline constexpr const char* kSuiteKey = "Software\\Orvel Software";

// Joins program arguments into one command line, quoting a word that holds a blank.
std::string joinCommandLine(int argc, char** argv);

// The programs number their language modules alike but for the two Chinese ones.
enum class LanguageNumbering { Viewer, Painter };
// Language index of a locale identifier (Windows LCID) in the program's numbering; 3 (English)
// for any not listed.
int languageIndexOfLcid(unsigned lcid, LanguageNumbering numbering);
