#include "painter/batch.h"

#include <cstring>

#include "painter/painter_messages.h"
#include "painter_engine/drainage.h"
#include "painter_engine/painter_model.h"
#include "painter_engine/painter_strings.h"
#include "platform/core/messages.h"
#include "platform/core/env.h"
#include "platform/core/settings.h"

namespace {

constexpr const char* SUITE_KEY = "Software\\Orvel Software";

// The library directory: "Current Library", ORVL$LIB, the install home, ORVL$PROG.
std::string findLibraryPath()
{
    std::string dir;
    if (readSetting(SettingsRoot::CurrentUser, SUITE_KEY, "Current Library", 260, dir) && !dir.empty()) return dir;
    if (readEnvironment("ORVL$LIB", dir)) return dir;
    if (readInstallHome(dir) && !dir.empty()) return dir;
    if (readEnvironment("ORVL$PROG", dir)) return dir;
    return "";
}

struct ModeName {
    const char* name;
    int mode;
};
constexpr ModeName MODE_NAMES[] = {
    {"reference", APPLY_REFERENCE}, {"depth", APPLY_DEPTH}, {"level", APPLY_LEVEL},
    {"slope", APPLY_SLOPE},         {"aspect", APPLY_ASPECT},
};

}  // namespace

bool loadBatchModel(BatchPainter& p, const std::string& modelPath, const std::string& parameterFile)
{
    usePainterMessages();
    registerPainterStrings();
    resetRegions(p.regions);
    p.triangleFileName = lastComponent(modelPath);
    std::string jobBase;
    char run = 0;
    if (checkTriangleFileName(p.triangleFileName.c_str(), jobBase, run) != 0) return false;
    PainterModel& m = p.engine.model;
    if (loadModelFiles(m, modelPath.c_str()) != 0) return false;
    if (prepareModel(m) != 0) return false;
    // the window would cut the zero-filled tail when it makes its plan bitmap
    cutTriangleTail(m);
    classifyDrainage(m);

    // the job is the model's own directory and name
    std::string dir = directoryPart(modelPath);
    p.jobPath = dir.empty() ? std::string(".") : dir;
    p.jobName = lastComponent(jobBase);
    p.runName = run;
    p.libraryPath = findLibraryPath();
    p.settings.referenceJob.job = p.jobName;
    p.settings.referenceJob.run = run;
    p.settings.currentJob = p.settings.referenceJob;

    readLayerFile(layerFileName(p.jobPath, p.jobName, run), p.libraryPath, p.regions);
    std::string params = parameterFile.empty() ? parameterFileName(p.jobPath, p.jobName, run) : parameterFile;
    readPainterParameters(params, p.libraryPath, p.targets());
    p.settings.layerNamesChanged = false;
    p.settings.parametersChanged = false;

    m.areasChanged = m.volumesChanged = true;
    p.regions.generateRequest = p.regions.generate;
    return true;
}

bool closeBatchModel(BatchPainter& p)
{
    PainterModel& m = p.engine.model;
    bool saved = true;
    if (m.modified) {
        flushTriangles(m);
        saved = saveModelFiles(m, m.backupTriangleFile.c_str(), m.backupPointsFile.c_str());
    }
    if (p.settings.layerNamesChanged) writeLayerFile(layerFileName(p.jobPath, p.jobName, p.runName), p.regions, p.settings);
    if (p.settings.parametersChanged)
        writePainterParameters(parameterFileName(p.jobPath, p.jobName, p.runName), p.targets(), m);
    m.modified = false;
    releaseModel(m);
    return saved;
}

int runPainterInfo(const std::string& modelPath, FILE* out)
{
    BatchPainter p;
    if (!loadBatchModel(p, modelPath, "")) return 2;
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
    releaseModel(m);
    return 0;
}

int runPainterVolumes(const std::string& csvPath, const std::string& modelPath, const VolumeOptions& o)
{
    BatchPainter p;
    if (!loadBatchModel(p, modelPath, o.parameterFile)) return 2;
    if (o.haveIncrement) p.regions.volumeIncrement = o.increment;
    if (o.haveExtraHeight) p.regions.extraHeight = o.extraHeight;
    if (o.generate) p.regions.generateRequest = true;
    computeVolumes(p.regions, p.engine.model);
    bool ok = writeVolumeFile(csvPath, p.regions);
    releaseModel(p.engine.model);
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
    BatchPainter p;
    if (!loadBatchModel(p, modelPath, o.parameterFile)) return 2;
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
            releaseModel(m);
            return 2;
        }
        refTriangles = names.triangleFile, refPoints = names.pointsFile;
    }

    // as the Apply button: the mode is stored and the parameters count as changed
    p.ranges.applyMode = mode;
    p.settings.parametersChanged = true;
    applyClasses(p.ranges, m, p.engine.tools, p.engine.palette, refTriangles.c_str(), refPoints.c_str());
    // a backup pair that could not be written is a failed run, whatever else was saved
    return closeBatchModel(p) ? 0 : 2;
}
