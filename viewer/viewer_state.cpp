// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/viewer_state.h"

#include <chrono>

#include "platform/core/env.h"

void deriveJobFromTriangleFile(JobLocation& job, const std::string& triangleFile)
{
    std::string name = lastComponent(triangleFile);
    size_t dot = name.rfind('.');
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

std::string parameterFilePath(const JobLocation& job)
{
    if (job.jobName.empty()) return std::string();
    return joinPath(job.jobPath, job.jobName + ".uh" + job.runName);
}

bool loadViewerModel(ViewerState& v, const std::string& path)
{
    if (!LoadModel(v.store, v.settings, path)) return false;
    v.job.triangleFileName = path;
    deriveJobFromTriangleFile(v.job, path);
    deriveCompanionNames(v.job);
    ClearTrail(v.plan);
    return true;
}

void installStoreHooks(ViewerState& v) { InstallStoreHooks(v.store.hooks, v.hookTargets); }

void syncFurnitureOptions(ViewerState& v)
{
    furnitureDrawOptions(v.furniture, v.furnitureOptions);
    v.persp.furniture = v.furnitureOptions.data();
    v.persp.nFurniture = int(v.furnitureOptions.size());
}

void recomputeColours(ViewerState& v)
{
    syncFurnitureOptions(v);
    if (v.store.hooks.computeLegendStatistics && !v.store.statisticsComputed)
        v.store.hooks.computeLegendStatistics(v.store.hooks.context, v.store, v.settings);
    BuildPalette(v.settings, v.palette);
    ComputeBaseColours(v.store, v.settings);
    ComputeShading(v.store, v.settings, v.palette);
}

double processSeconds()
{
    using namespace std::chrono;
    static const steady_clock::time_point first = steady_clock::now();
    return duration<double>(steady_clock::now() - first).count();
}

double secondsSinceStart(const ViewerState& v) { return processSeconds() - v.startSeconds; }
