// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter/painter_state.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "painter/startup.h"
#include "painter_engine/drainage.h"
#include "platform/core/messages.h"
#include "painter_engine/painter_model.h"
#include "painter_engine/painter_strings.h"
#include "platform/core/env.h"
#include "platform/core/temp_file.h"
#include "platform/core/trace.h"


void resetPainterState(PainterState& p)
{
    // what outlives a record's start values: the modules loaded, the hooks and the cursors made
    if (p.modelLoaded) releaseOpenModel(p);
    PainterLanguageState language = std::move(p.language);
    LanguageModule ownResources = std::move(p.ownResources);
    int cursors[6];
    std::copy(std::begin(p.toolCursors), std::end(p.toolCursors), cursors);
    auto fresh = std::make_unique<PainterState>();
    p = std::move(*fresh);
    p.language = std::move(language);
    p.ownResources = std::move(ownResources);
    std::copy(std::begin(cursors), std::end(cursors), p.toolCursors);
    resetRegions(p.regions);
}

std::string jobLayerFileName(const PainterState& p) { return layerFileName(p.jobPath, p.jobName, p.runName); }
std::string jobParameterFileName(const PainterState& p) { return parameterFileName(p.jobPath, p.jobName, p.runName); }

bool openModel(PainterState& p, const std::string& path, const OpenOptions& o)
{
    registerPainterStrings();
    p.openFailure = OpenFailure::None;
    std::string name = lastComponent(path);
    std::string jobBase;
    char run = 0;
    if (!checkTriangleFileName(name.c_str(), jobBase, run)) {
        p.openFailure = OpenFailure::BadName;
        return false;
    }
    // our own lock would refuse the file we hold: the same model again replaces the old record
    if (p.modelLoaded && lockIsOn(p.modelLock, path.c_str())) releaseOpenModel(p);
    FileLock lock;
    if (lockFile(path.c_str(), lock) == LockResult::HeldElsewhere) {
        showError("The model <%s> is open in another painter; it is not opened here", name.c_str());
        p.openFailure = OpenFailure::Locked;
        return false;
    }
    // a file that cannot be opened for the lock is reported by the loader below
    PainterModel fresh;
    if (!loadModelFiles(fresh, path.c_str())) {
        releaseModel(fresh);
        unlockFile(lock);
        p.openFailure = OpenFailure::Load;
        return false;
    }
    if (!prepareModel(fresh)) {
        releaseModel(fresh);
        unlockFile(lock);
        p.openFailure = OpenFailure::Prepare;
        return false;
    }
    // the plan bitmap would cut the zero-filled tail anyway; the measurements must not count it
    cutTriangleTail(fresh);
    classifyDrainage(fresh);

    // only now does the old model go, so a failed open leaves it intact
    PainterModel& m = p.engine.model;
    std::swap(m, fresh);
    releaseModel(fresh);
    p.ranges.limitsComputed = false;  // the range editor's limits are the new model's
    unlockFile(p.modelLock);
    p.modelLock = lock;
    p.modelLoaded = true;
    clearUndo(p.engine.tools);

    // the job is the model's own directory and name
    std::string dir = directoryPart(path);
    if (dir.empty()) dir = workingDirectory();
    p.modelPath = path;
    p.triangleFileName = name;
    p.jobPath = dir.empty() ? std::string(".") : dir;
    p.jobName = lastComponent(jobBase);
    p.runName = run;
    if (p.libraryPath.empty()) p.libraryPath = painter::findLibraryDirectory();
    p.settings.referenceJob.job = p.jobName;
    p.settings.referenceJob.run = run;
    p.settings.currentJob = p.settings.referenceJob;

    // the lock is ours, so copies a killed painter left of this job's files are nobody's
    if (p.modelLock.fd >= 0) removeLeftTemporariesOfJob(p);
    if (o.loadedTrace) traceLog(o.loadedTrace);
    if (o.readJobFiles) {
        resetRegions(p.regions);  // a job without its own files starts from the start names
        readLayerFile(jobLayerFileName(p), p.libraryPath, p.regions);
        std::string params = o.parameterFile.empty() ? jobParameterFileName(p) : o.parameterFile;
        readPainterParameters(params, p.libraryPath, p.targets());
        p.settings.layerNamesChanged = false;
        p.settings.parametersChanged = false;
        p.regions.generateRequest = p.regions.generate;
    }
    // the centre the parameter file gave is where the small plan starts
    p.smallPlanCentreX = p.engine.view.cx;
    p.smallPlanCentreY = p.engine.view.cy;
    initViewFromModel(p.engine.view, m);
    m.areasChanged = m.volumesChanged = true;
    return true;
}

void removeLeftTemporariesOfJob(const PainterState& p)
{
    const PainterModel& m = p.engine.model;
    for (const std::string& name : {m.backupTriangleFile, m.backupPointsFile, jobLayerFileName(p), jobParameterFileName(p)})
        removeLeftTemporaries(name);
}

bool saveBackupPair(PainterState& p)
{
    PainterModel& m = p.engine.model;
    flushTriangles(m);
    // a painter killed in mid-save left its copies; the lock says it is gone
    if (p.modelLock.fd >= 0) removeLeftTemporariesOfJob(p);
    return saveModelFiles(m, m.backupTriangleFile.c_str(), m.backupPointsFile.c_str());
}

bool saveChangedFiles(PainterState& p)
{
    PainterModel& m = p.engine.model;
    bool ok = true;
    if (p.modelLoaded && m.modified) {
        if (saveBackupPair(p))
            m.modified = false;
        else
            ok = false;  // the loader's message said why; the changes stay marked
    }
    if (p.settings.layerNamesChanged) {
        std::string name = jobLayerFileName(p);
        if (!writeLayerFile(name, p.regions, p.settings, p.clock)) {
            showError("Cannot write the layer file <%s>", name.c_str());
            p.settings.layerNamesChanged = true;
            ok = false;
        }
    }
    if (p.settings.parametersChanged && p.modelLoaded) {
        std::string name = jobParameterFileName(p);
        if (!writePainterParameters(name, p.targets(), m, p.clock)) {
            showError("Cannot write the parameter file <%s>", name.c_str());
            p.settings.parametersChanged = true;
            ok = false;
        }
    }
    return ok;
}

bool closeModel(PainterState& p)
{
    bool saved = saveChangedFiles(p);
    releaseOpenModel(p);
    return saved;
}

void releaseOpenModel(PainterState& p)
{
    releaseModel(p.engine.model);
    unlockFile(p.modelLock);
    p.modelLoaded = false;
}
