// SPDX-License-Identifier: GPL-3.0-or-later
// A modal progress dialog with a Cancel button, for work the program polls between steps.
#pragma once

#include <string>

#include "platform/gui/window.h"

struct ProgressDialog;
ProgressDialog* openProgressDialog(TopWindow* owner, const std::string& title, const std::string& text);
// Shows the share done (0..1) and the text, and lets the window system run; false once the
// user cancelled.
bool stepProgressDialog(ProgressDialog* d, double fraction, const std::string& text);
void closeProgressDialog(ProgressDialog* d);
