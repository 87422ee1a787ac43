// SPDX-License-Identifier: GPL-3.0-or-later
// scenorw --info: loads a model as the viewer does and prints its counts and real extents.
#pragma once

#include <cstdio>

// Prints "key: value" lines to `out`; returns 0, or 2 after the loader reported a failure.
int runInfoBatch(const char* modelPath, FILE* out);
