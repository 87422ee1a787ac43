// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/viewer_state.h"

#include <chrono>

#include "platform/core/env.h"
#include "viewer/batch_files.h"
#include "viewer/view_file.h"

// Loads a model into the viewer's state and keeps what follows from it in step: job names,
// furniture options, statistics, colours and start values. A reopen reads into a fresh store and
// swaps it in; an ordinary load fills the live store, then derives the job from the path, and a
// batch run goes on to apply its own files and prepare the view. The job has to be derived before
// a side file is named, because that name is put together from the job's path, name and run.
void deriveJobFromTriangleFile(JobLocation& job, const std::string& triangleFile)
{
    std::string name = lastComponent(triangleFile);
    size_t dot = name.rfind('.');
    // "hill.ut1" has its dot at 4 and 8 - 4 - 1 = 3 characters after it, giving job "hill" and run
    // "1". ".ut1" and "hill.data" are refused, and `jobPath` then keeps its former value.
    if (dot == std::string::npos || dot == 0 || name.size() - dot - 1 != 3) {
        job.jobName.clear();
        job.runName.clear();
        return;
    }
    job.jobName = name.substr(0, dot);
    job.runName = name.substr(name.size() - 1);
    std::string dir = directoryPart(triangleFile);
    job.jobPath = lastSeparator(triangleFile) == std::string::npos ? workingDirectory() : dir;
}

std::string jobSideFile(const JobLocation& job, const char* letters)
{
    if (job.jobName.empty()) return std::string();
    // the file that is there in another letter case is the one read, so it is the one written
    return existingLetterCase(joinPath(job.jobPath, job.jobName + "." + letters + job.runName));
}

std::string parameterFilePath(const JobLocation& job) { return jobSideFile(job, "uh"); }

ViewParts viewParts(ViewerState& v) { return ViewParts{v.settings, &v.furniture, &v.statistics, true}; }

namespace {
bool reopenModel(ViewerState& v, const std::string& path)
{
    ModelStore fresh;
    ViewSettings settings = v.settings;  // the view stays as the user has it
    // The parts point at the local copy of the settings, so whatever the load changes in them is
    // dropped on return.
    ViewParts parts{settings, &v.furniture, &v.statistics, true};
    parts.reloadFurniture = false;  // the objects are reloaded once the model is taken
    if (!LoadModel(fresh, parts, path)) return false;
    takeModel(v.store, fresh);
    return true;
}
}

bool loadViewerModel(ViewerState& v, const std::string& path, const ViewerFiles& files)
{
    if (files.reopen) return reopenModel(v, path);
    if (files.batch) applyDisplayDefaults(v.settings, v.store);
    if (!LoadModel(v.store, viewParts(v), path)) return false;
    v.job.triangleFileName = path;
    deriveJobFromTriangleFile(v.job, path);
    deriveCompanionNames(v.job);
    ClearTrail(v.plan);
    if (!files.batch) return true;
    ResetView(v.settings, v.store);
    // a parameter file before the view: its pens, palette and switches; no library to fall back on
    ParameterFileTarget params{v.settings, v.panels, v.print, v.furniture};
    if (!applyBatchFiles(files.command, *files.batch, params, v.store, v.job.logoFile, v.job.bitMapFile))
        return false;
    PrepareView(v.store, viewParts(v), v.palette);
    return true;
}

void syncFurnitureOptions(ViewerState& v)
{
    furnitureDrawOptions(v.furniture, v.furnitureOptions);
    // A bare pointer into the vector's storage: refilling the vector may move it, so pointer and
    // count are set again after each refill.
    v.persp.furniture = v.furnitureOptions.data();
    v.persp.nFurniture = int(v.furnitureOptions.size());
}

void recomputeColours(ViewerState& v)
{
    syncFurnitureOptions(v);
    if (!v.store.statisticsComputed) {
        ClearStatistics(v.statistics);
        ComputeStatistics(v.store, v.settings, v.statistics);
    }
    // The palette comes first because the shading below is computed from it.
    BuildPalette(v.settings, v.palette);
    ComputeBaseColours(v.store, v.settings);
    ComputeShading(v.store, v.settings, v.palette);
}

namespace {
void applyStateViewDefaults(ViewerState& v)
{
    v.panels.planShown = true;
    v.plan.showTrail = true;
    v.print = PrintFlags{};
    v.flightRecords.clear();
    v.motion.playedFrame = 0;
}
}  // namespace

void applyViewerViewDefaults(ViewerState& v)
{
    applyViewDefaults(v.settings, v.store);
    applyStateViewDefaults(v);
}

void applyViewerDisplayDefaults(ViewerState& v)
{
    applyDisplayDefaults(v.settings, v.store);
    applyStateViewDefaults(v);
}

double processSeconds()
{
    using namespace std::chrono;
    // Set on the first call, which therefore returns about 0; later calls measure from there.
    static const steady_clock::time_point first = steady_clock::now();
    return duration<double>(steady_clock::now() - first).count();
}

double secondsSinceStart(const ViewerState& v) { return processSeconds() - v.startSeconds; }
