// SPDX-License-Identifier: GPL-3.0-or-later
// Small models on disk for the painter engine tests: a grid written as a binary pair in a fresh
// directory, loaded and prepared through the real mapped files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "painter_engine/painter_model.h"
#include "painter_engine/painter_palette.h"
#include "painter_engine/painter_plan.h"
#include "painter_engine/painter_tools.h"
#include "painter_engine/painter_view.h"
#include "platform/core/messages.h"
#include "tests/common/temp_dir.h"

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

template <typename T>
inline void writeRecords(const std::string& path, const std::vector<T>& records)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(records.data()), std::streamsize(records.size() * sizeof(T)));
}

struct Mesh {
    std::vector<PointRecord> points = std::vector<PointRecord>(3, PointRecord{0, 0, 0});  // 0..2 reserved
    std::vector<TriangleRecord> triangles;
    std::vector<BreaklineRecord> breaklines;

    int32_t point(double x, double y, double z)
    {
        points.push_back({x, y, z});
        return int32_t(points.size() - 1);
    }
    int32_t triangle(int32_t a, int32_t b, int32_t c, uint8_t layer = 0)
    {
        TriangleRecord t{};
        for (int k = 0; k < 3; ++k) t.neighbour[k] = -1, t.neighbourEdge[k] = 0, t.edgeFlags[k] = 4;
        t.vertex[0] = a, t.vertex[1] = b, t.vertex[2] = c;
        t.layer = layer;
        t.flags = 1;
        triangles.push_back(t);
        return int32_t(triangles.size() - 1);
    }
    // Joins edge k of t with edge j of u.
    void join(int32_t t, int k, int32_t u, int j)
    {
        triangles[size_t(t)].neighbour[k] = u, triangles[size_t(t)].neighbourEdge[k] = int8_t(j);
        triangles[size_t(u)].neighbour[j] = t, triangles[size_t(u)].neighbourEdge[j] = int8_t(k);
    }
    // Flags of the edge shared by t (edge k) and its neighbour, on both sides.
    void flagEdge(int32_t t, int k, uint8_t flags)
    {
        TriangleRecord& r = triangles[size_t(t)];
        r.edgeFlags[k] = flags;
        if (r.neighbour[k] >= 0) triangles[size_t(r.neighbour[k])].edgeFlags[r.neighbourEdge[k]] = flags;
    }
};

// cols x rows points `step` apart from (x0, y0); cell (i, j) holds triangle 2c (lower right,
// corners SW SE NE) and 2c+1 (upper left, corners SW NE NW), c = j (cols-1) + i.
// In the lower triangle edge 1 is the diagonal, edge 0 the east side, edge 2 the south side;
// in the upper one edge 2 is the diagonal, edge 0 the north side, edge 1 the west side.
inline Mesh gridOf(int cols, int rows, double step, std::function<double(double, double)> z = nullptr,
                   double x0 = 0, double y0 = 0)
{
    Mesh m;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i)
            m.point(x0 + i * step, y0 + j * step, z ? z(x0 + i * step, y0 + j * step) : 0);
    auto p = [&](int i, int j) { return int32_t(3 + j * cols + i); };
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < cols; ++i) {
            m.triangle(p(i, j), p(i + 1, j), p(i + 1, j + 1));
            m.triangle(p(i, j), p(i + 1, j + 1), p(i, j + 1));
        }
    auto cell = [&](int i, int j) { return int32_t(2 * (j * (cols - 1) + i)); };
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < cols; ++i) {
            int32_t lower = cell(i, j), upper = lower + 1;
            m.join(lower, 1, upper, 2);
            if (i + 2 < cols) m.join(lower, 0, cell(i + 1, j) + 1, 1);
            if (j + 2 < rows) m.join(upper, 0, cell(i, j + 1), 2);
        }
    return m;
}
inline int32_t cellLower(int cols, int i, int j) { return int32_t(2 * (j * (cols - 1) + i)); }

// Writes base.ut1, base.up1 and, when there are breaklines, base.ub1; returns the triangle name.
inline std::string writeMesh(const TempDir& dir, const Mesh& mesh, const std::string& base = "job")
{
    std::string t = dir.file(base + ".ut1");
    writeRecords(t, mesh.triangles);
    writeRecords(dir.file(base + ".up1"), mesh.points);
    if (!mesh.breaklines.empty()) writeRecords(dir.file(base + ".ub1"), mesh.breaklines);
    return t;
}

// Loads and prepares the model into `e` and fits its plan to width x height; false when the
// model did not load (the view is set up all the same).
inline bool openForPlan(PainterEngine& e, const std::string& triangleName, int width, int height)
{
    bool ok = loadModelFiles(e.model, triangleName.c_str()) && prepareModel(e.model);
    selectColourScheme(e.palette);
    initViewFromModel(e.view, e.model);
    setBitmapSize(e.view, width, height);
    fitScale(e.view, e.model);
    refreshGeometry(e.view, e.model);
    return ok;
}

// A loaded and prepared engine on a model written to disk, its plan fitted to width x height.
struct Loaded {
    TempDir dir;
    PainterEngine e;
    std::string triangleName;

    explicit Loaded(const Mesh& mesh, int width = 200, int height = 200, bool quiet = true)
    {
        setMessageEcho(false);
        if (quiet) clearRecordedMessages();
        triangleName = writeMesh(dir, mesh);
        ok = openForPlan(e, triangleName, width, height);
    }
    ~Loaded() { releaseModel(e.model); }
    bool ok = false;
    // Screen point of a model point in the current view.
    IPoint screenOfModel(double x, double y, double z = 0) const
    {
        double xr = x, yr = y, d;
        if (e.view.rotated) rotatePoint(e.view, x, y, z, xr, yr, d);
        return {screenX(e.view, xr), screenY(e.view, yr)};
    }
    uint8_t layerOf(int32_t t) const { return e.model.triangles[t].layer; }
};
