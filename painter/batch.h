// SPDX-License-Identifier: GPL-3.0-or-later
// tramb's batch runs: the model loaded as start-up loads it (layer recovery, drainage, the
// layer and parameter files of the job or the library, volumes), without a window.
// Messages go to standard error; every run returns the exit status, 0 or 2.
#pragma once

#include <cstdio>
#include <string>

#include "painter_engine/areas_volumes.h"
#include "painter_engine/classes.h"
#include "painter_engine/data_files.h"
#include "painter/painter_state.h"

struct VolumeOptions {
    std::string parameterFile;
    bool haveIncrement = false, haveExtraHeight = false, generate = false;
    double increment = 0, extraHeight = 0;
};
struct ClassifyOptions {
    std::string parameterFile;
    std::string referenceFile;  // a triangle file; empty: the reference job of the parameters
};

int runPainterInfo(const std::string& modelPath, FILE* out);
int runPainterVolumes(const std::string& csvPath, const std::string& modelPath, const VolumeOptions& o);
// `mode`: level, slope, aspect, depth or reference.
int runPainterClassify(const std::string& mode, const std::string& modelPath, const ClassifyOptions& o);
