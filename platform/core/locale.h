// SPDX-License-Identifier: GPL-3.0-or-later
// The user's default locale as a Windows locale identifier (LCID), from the POSIX locale
// variables, for the programs' choice of their start language.
#pragma once

// LCID of a POSIX locale name such as "de_DE.UTF-8" (0x0407); 0x0409 for "C", "POSIX", ""
// and languages not listed.
unsigned lcidOfLocaleName(const char* locale);
// From LC_ALL, LC_MESSAGES, then LANG (the first that is set).
unsigned userLocaleLcid();
