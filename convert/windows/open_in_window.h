// SPDX-License-Identifier: GPL-3.0-or-later
// The programs' Open and drop of a source file: converted into a job pair with a progress
// dialog the user can cancel, so the programs then open the pair as any model.
#pragma once

#include "platform/gui/window.h"

#include <string>

// Source formats offered in the programs' Open dialogs beside the job pair.
extern const char* const kSourceFilterDescription;
extern const char* const kSourceFilterPattern;

// When `path` names a source, converts it and puts the model's path in `path` (saying where
// when it went to the user's data folder); false after a message or a cancel. A job model or
// any other name is left as it is, true.
bool convertSourceForOpen(TopWindow* owner, std::string& path);

// The programs' command line (argv without the program) joined as joinCommandLine does, with a
// source among the words converted first and its model's name in its place ("Open with" from
// the desktop). A source that cannot be converted stays as it was, after its message.
std::string openableCommandLine(int argc, char** argv);
