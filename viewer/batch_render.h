// SPDX-License-Identifier: GPL-3.0-or-later
// scenorw --render: draws the perspective of a model into an image file without a window.
#pragma once

// args: the words after "--render"; returns the exit status (0, or 2 after a reported failure).
int runRenderBatch(int argc, char** argv);
