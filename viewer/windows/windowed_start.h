// SPDX-License-Identifier: GPL-3.0-or-later
// The windowed viewer from the process entry to the end of the message loop: every start-up
// step in its order with its trace lines in "Snr.txt".
#pragma once

struct ViewerState;

// Runs the program on the suite's command line (argv without the "--" words); returns the
// exit status the quit request carries (0 when the main window closed normally, 1 when the
// language module or the display is missing).
int startViewer(int argc, char** argv);
// The steps from the language module to the first picture, for a state and an application that
// exist; false when the program cannot go on (status in v.exitStatus).
bool runStartSteps(ViewerState& v, const char* commandLine);
