// SPDX-License-Identifier: GPL-3.0-or-later
// Running the converter and GDAL's own tools, and checks of a written model that do not trust
// the converter's code.
#pragma once

#include "convert/job_pair.h"
#include "convert/terrain_model.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// Starts programs as child processes, writes small grids for them to read, and checks the
// resulting models from their points and triangles. A test usually writes a source into a TempDir,
// runs a program there, and hands the written file to readModel. The model then goes to
// topologyFault for its connections and to modelLevelAt for its heights. Both work from corner
// coordinates with planArea2, so a wrong neighbour entry in the file cannot mislead the height
// search.
extern char** environ;

// A status of -1 means the program could not be started, which no test can mistake for an exit
// status.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// Runs argv (looked up on PATH, or a path) in `dir`, without a shell, standard input from
// `inputFile` (relative to `dir`); its output captured.
inline RunResult runProgram(const std::vector<std::string>& argv, const std::string& dir,
                            const std::string& inputFile = "/dev/null")
{
    RunResult r;
    // Output goes to files instead of pipes, so a talkative child cannot block on a full pipe
    // while the parent waits. `dir` must be absolute: the child opens these names after changing
    // into it.
    std::string outName = dir + "/.run_out", errName = dir + "/.run_err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added. The change of folder comes first so that a
    // relative `inputFile` is found in `dir`.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, inputFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The pointers refer to the strings of `argv`, which outlive the call; the list must end with
    // a null pointer.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gets 128 plus the signal number, as shells report it: signal 11
    // gives 139.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto slurp = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    r.out = slurp(outName);
    r.err = slurp(errName);
    std::filesystem::remove(outName);
    std::filesystem::remove(errName);
    return r;
}

inline std::string converterPath() { return std::string(TS_BINARY_DIR) + "/bin/terrain-convert"; }

inline RunResult convert(const TempDir& dir, std::vector<std::string> args)
{
    args.insert(args.begin(), converterPath());
    return runProgram(args, dir.path);
}

// An ASCII grid: rows given north first, as the format writes them.
inline void writeAsciiGrid(const TempDir& dir, const std::string& name, double x0, double y0, double cell,
                           const std::vector<std::vector<double>>& rows, double noData = -9999)
{
    // The column count comes from the first row, so `rows` must not be empty and its rows must be
    // equally long.
    std::string s = "ncols " + std::to_string(rows[0].size()) + "\nnrows " + std::to_string(rows.size()) +
                    "\nxllcorner " + std::to_string(x0) + "\nyllcorner " + std::to_string(y0) + "\ncellsize " +
                    std::to_string(cell) + "\nNODATA_value " + std::to_string(noData) + "\n";
    for (const auto& r : rows) {
        for (double v : r) {
            char t[40];
            // Three decimals are what reaches the file; expected levels have to be rounded the
            // same way before an exact comparison.
            snprintf(t, sizeof t, "%.3f ", v);
            s += t;
        }
        s += "\n";
    }
    dir.write(name, s);
}

// A failed read is recorded without stopping the test, and the caller still receives the model as
// far as it was filled.
inline TerrainModel readModel(const std::string& path)
{
    TerrainModel m;
    std::string error;
    EXPECT_TRUE(readJobPair(path, m, error)) << error;
    return m;
}

// Every triangle anticlockwise, every shared edge naming its neighbour and the neighbour's
// edge back, every unshared edge -1: checked from the corners alone.
inline std::string topologyFault(const TerrainModel& m)
{
    // Maps a directed edge, by its two point numbers, to its triangle and edge number. Edge k lies
    // opposite corner k: in triangle (4, 7, 9), edge 0 runs 7 to 9, edge 1 runs 9 to 4 and edge 2
    // runs 4 to 7.
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int>> directed;
    for (size_t t = 0; t < m.triangles.size(); ++t) {
        const auto& T = m.triangles[t];
        for (int k = 0; k < 3; ++k)
            if (T.vertex[k] < 0 || size_t(T.vertex[k]) >= m.points.size()) return "bad vertex";
        // Zero is refused as well, so triangles without area count as faults.
        if (planArea2(m.points[size_t(T.vertex[0])], m.points[size_t(T.vertex[1])], m.points[size_t(T.vertex[2])]) <= 0)
            return "triangle " + std::to_string(t) + " not anticlockwise";
        for (int k = 0; k < 3; ++k)
            if (!directed.insert({{T.vertex[(k + 1) % 3], T.vertex[(k + 2) % 3]}, {int32_t(t), k}}).second)
                return "edge used twice in one direction";
    }
    // A second pass is needed because a neighbour may have a higher number, and the map must be
    // complete before looking it up.
    for (size_t t = 0; t < m.triangles.size(); ++t) {
        const auto& T = m.triangles[t];
        for (int k = 0; k < 3; ++k) {
            // Two anticlockwise triangles run along their shared edge in opposite directions, so
            // the neighbour is found under the reversed pair.
            auto back = directed.find({T.vertex[(k + 2) % 3], T.vertex[(k + 1) % 3]});
            if (back == directed.end()) {
                if (T.neighbour[k] != -1) return "boundary edge with a neighbour";
            } else if (T.neighbour[k] != back->second.first || T.neighbourEdge[k] != back->second.second) {
                return "triangle " + std::to_string(t) + " edge " + std::to_string(k) + " names the wrong neighbour";
            }
        }
    }
    return "";
}

// The level of the model at (x, y) by a search over all triangles; false outside it.
inline bool modelLevelAt(const TerrainModel& m, double x, double y, double& z)
{
    PointRecord p{x, y, 0};
    for (const auto& t : m.triangles) {
        const PointRecord &a = m.points[size_t(t.vertex[0])], &b = m.points[size_t(t.vertex[1])],
                          &c = m.points[size_t(t.vertex[2])];
        double area = planArea2(a, b, c);
        // Weights are the shares of the area opposite each corner. For a (0, 0), b (10, 0), c (0,
        // 10) and p (2, 3) the doubled area is 100 and the weights are 0.5, 0.2 and 0.3; levels 1,
        // 2 and 3 then give 1.8.
        double wa = planArea2(b, c, p) / area, wb = planArea2(c, a, p) / area, wc = 1 - wa - wb;
        // The small tolerance keeps points on an edge or corner inside despite rounding. The first
        // triangle that fits gives the level.
        if (wa >= -1e-9 && wb >= -1e-9 && wc >= -1e-9) {
            z = wa * a.z + wb * b.z + wc * c.z;
            return true;
        }
    }
    // `z` keeps its former value here, so callers must look at the result first.
    return false;
}

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }
