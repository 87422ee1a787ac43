// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter/batch.h"

#include <cstring>
#include <memory>

#include "painter/painter_messages.h"
#include "painter_engine/drainage.h"
#include "painter_engine/painter_model.h"
#include "painter_engine/painter_strings.h"
#include "platform/core/messages.h"
#include "platform/core/env.h"
#include "platform/core/file_read.h"
#include "platform/core/settings.h"
#include "platform/core/xml_text.h"

namespace {

struct ModeName {
    const char* name;
    int mode;
};
constexpr ModeName MODE_NAMES[] = {
    {"reference", APPLY_REFERENCE}, {"depth", APPLY_DEPTH}, {"level", APPLY_LEVEL},
    {"slope", APPLY_SLOPE},         {"aspect", APPLY_ASPECT},
};

// A parameter file named on the command line must be there: the library's would stand in silently.
bool namedParametersReadable(const std::string& name)
{
    if (name.empty() || canReadFile(name)) return true;
    showError("Cannot read the parameter file <%s>", name.c_str());
    return false;
}

// A reference model that cannot be read would leave every triangle as it was, reported as done.
bool referenceReadable(const std::string& triangles, const std::string& points)
{
    for (const std::string& name : {triangles, points}) {
        if (holdsRegularData(name) && canReadFile(name)) continue;
        showError("Cannot read the reference model <%s>", name.c_str());
        return false;
    }
    return true;
}

}  // namespace

int runPainterInfo(const std::string& modelPath, FILE* out)
{
    auto state = std::make_unique<PainterState>();  // tens of kilobytes: not on the stack
    PainterState& p = *state;
    resetPainterState(p);
    if (!openModel(p, modelPath)) return 2;
    PainterModel& m = p.engine.model;
    computeVolumes(p.regions, m);
    long ridges = 0, streams = 0;
    countDrainageEdges(m, ridges, streams);
    fprintf(out, "points: %d\n", m.nPoints);
    fprintf(out, "triangles: %d\n", m.nTriangles);
    fprintf(out, "breaklines: %d\n", m.nBreaklines);
    fprintf(out, "ridge edges: %ld\n", ridges);
    fprintf(out, "stream edges: %ld\n", streams);
    fprintf(out, "total area: %.3f\n", p.regions.totalArea);
    for (int L = 0; L < 256; ++L) {
        const LayerRegion& g = p.regions.layers[L];
        if (g.empty) continue;
        fprintf(out, "layer %d: area %.3f lowest %.3f highest %.3f\n", L, g.area, g.lowestLevel, g.highestLevel);
    }
    releaseOpenModel(p);
    return 0;
}

int runPainterVolumes(const std::string& csvPath, const std::string& modelPath, const VolumeOptions& o)
{
    // the engine would take an increment of 0 as 1 and one below it as no slices at all
    if (o.haveIncrement && !(o.increment > 0)) {
        showError("--increment needs a number above 0");
        return 2;
    }
    if (!namedParametersReadable(o.parameterFile)) return 2;
    auto state = std::make_unique<PainterState>();  // tens of kilobytes: not on the stack
    PainterState& p = *state;
    resetPainterState(p);
    if (!openModel(p, modelPath, {o.parameterFile})) return 2;
    if (o.haveIncrement) p.regions.volumeIncrement = o.increment;
    if (o.haveExtraHeight) p.regions.extraHeight = o.extraHeight;
    if (o.generate) p.regions.generateRequest = true;
    computeVolumes(p.regions, p.engine.model);
    bool ok = writeVolumeFile(csvPath, p.regions, p.clock);
    releaseOpenModel(p);
    if (!ok) {
        showError("Cannot write the volume table <%s>", csvPath.c_str());
        return 2;
    }
    return 0;
}

int runPainterClassify(const std::string& modeName, const std::string& modelPath, const ClassifyOptions& o)
{
    usePainterMessages();
    int mode = -1;
    for (const ModeName& n : MODE_NAMES)
        if (modeName == n.name) mode = n.mode;
    if (mode < 0) {
        showError("Unknown classification \"%s\": level, slope, aspect, depth or reference", modeName.c_str());
        return 2;
    }
    if (!namedParametersReadable(o.parameterFile)) return 2;
    auto state = std::make_unique<PainterState>();  // tens of kilobytes: not on the stack
    PainterState& p = *state;
    resetPainterState(p);
    if (!openModel(p, modelPath, {o.parameterFile})) return 2;
    PainterModel& m = p.engine.model;
    // start-up computes the volumes (and generates levels) before any command runs
    computeVolumes(p.regions, m);

    // the reference pair: named on the command line, else the reference job beside the model
    std::string reference = o.referenceFile;
    if (reference.empty() && p.settings.referenceJob.run)
        reference = joinPath(p.jobPath, p.settings.referenceJob.job + ".ut" + p.settings.referenceJob.run);
    PainterModel names;
    std::string refTriangles, refPoints;
    if ((mode == APPLY_REFERENCE || mode == APPLY_DEPTH)) {
        if (!deriveModelFileNames(reference, names)) {
            showError("\"%s\": Not a valid UT file name", reference.c_str());
            releaseOpenModel(p);
            return 2;
        }
        refTriangles = names.triangleFile, refPoints = names.pointsFile;
        if (!referenceReadable(refTriangles, refPoints)) {
            releaseOpenModel(p);
            return 2;
        }
    }

    // as the Apply button: the mode is stored and the parameters count as changed
    p.ranges.applyMode = mode;
    p.settings.parametersChanged = true;
    applyClasses(p.ranges, m, p.engine.tools, p.engine.palette, refTriangles.c_str(), refPoints.c_str());
    // a backup pair that could not be written is a failed run, whatever else was saved
    return closeModel(p) ? 0 : 2;
}
