// SPDX-License-Identifier: GPL-3.0-or-later
// Shared helpers of the GUI tests: the English modules and small hand-made templates.
#pragma once

#include <string>

#include "platform/core/modules.h"
#include "platform/core/resources.h"

// Loads `file` ("scenorw_eng.so") with its marker; false (and a reason) when it is not built.
bool loadTestModule(const char* file, const char* marker, LanguageModule& out, std::string& why);
// A panel template of a few controls of every kind, in dialog units.
DialogTemplate smallTemplate();
