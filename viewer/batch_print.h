// SPDX-License-Identifier: GPL-3.0-or-later
// scenorw --print: the perspective page (and with --legend the legend page) of a model and a
// saved view printed into a PDF file without a window.
#pragma once

// args: the words after "--print"; returns the exit status (0, or 2 after a reported failure).
int runPrintBatch(int argc, char** argv);
