// SPDX-License-Identifier: GPL-3.0-or-later
// Small in-memory models for the classes, volumes, drainage and data file tests.
#pragma once

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "painter_engine/painter_model.h"

struct TestMesh {
    std::vector<PointRecord> points = std::vector<PointRecord>(3);  // records 0..2 reserved
    std::vector<TriangleRecord> triangles;
};

inline int32_t addPoint(TestMesh& mesh, double x, double y, double z)
{
    mesh.points.push_back({x, y, z});
    return int32_t(mesh.points.size() - 1);
}

inline int32_t addTriangle(TestMesh& mesh, int32_t a, int32_t b, int32_t c, uint8_t layer = 0)
{
    TriangleRecord t{};
    for (int k = 0; k < 3; ++k) t.neighbour[k] = -1, t.neighbourEdge[k] = -1;
    t.vertex[0] = a, t.vertex[1] = b, t.vertex[2] = c;
    t.layer = layer;
    t.flags = 1;
    mesh.triangles.push_back(t);
    return int32_t(mesh.triangles.size() - 1);
}

inline void joinEdges(TestMesh& mesh, int32_t t, int k, int32_t u, int j)
{
    mesh.triangles[size_t(t)].neighbour[k] = u, mesh.triangles[size_t(t)].neighbourEdge[k] = int8_t(j);
    mesh.triangles[size_t(u)].neighbour[j] = t, mesh.triangles[size_t(u)].neighbourEdge[j] = int8_t(k);
}

// A grid of cols x rows points spaced `step`, two anticlockwise triangles per cell with the
// diagonal south-west to north-east, neighbours joined. Triangle 2c is the lower one of cell c.
inline TestMesh gridMesh(int cols, int rows, double step, const std::function<double(double, double)>& z)
{
    TestMesh mesh;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) addPoint(mesh, i * step, j * step, z(i * step, j * step));
    auto p = [&](int i, int j) { return int32_t(3 + j * cols + i); };
    auto cell = [&](int i, int j) { return 2 * (j * (cols - 1) + i); };
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < cols; ++i) {
            addTriangle(mesh, p(i, j), p(i + 1, j), p(i + 1, j + 1));
            addTriangle(mesh, p(i, j), p(i + 1, j + 1), p(i, j + 1));
        }
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < cols; ++i) {
            int lower = cell(i, j), upper = lower + 1;
            joinEdges(mesh, lower, 1, upper, 2);
            if (i + 2 < cols) joinEdges(mesh, lower, 0, cell(i + 1, j) + 1, 1);
            if (j + 2 < rows) joinEdges(mesh, upper, 0, cell(i, j + 1), 2);
        }
    return mesh;
}

// Points the model at the mesh (which must outlive it) and fills the slope arrays.
inline void attachMesh(PainterModel& m, TestMesh& mesh)
{
    m.triangles = mesh.triangles.data();
    m.nTriangles = int32_t(mesh.triangles.size());
    m.points = mesh.points.data();
    m.nPoints = int32_t(mesh.points.size());
    m.trySlope.assign(mesh.triangles.size(), 0);
    m.trySlopeFact.assign(mesh.triangles.size(), 1);
    m.degenerate.clear();
    computeTriangleSlopes(m);
    m.areasChanged = m.volumesChanged = true;
}

// Writes the mesh as a binary pair (base.ut1, base.up1).
inline bool writeMeshFiles(const TestMesh& mesh, const std::string& trianglePath, const std::string& pointsPath)
{
    FILE* f = fopen(trianglePath.c_str(), "wb");
    if (!f) return false;
    fwrite(mesh.triangles.data(), sizeof(TriangleRecord), mesh.triangles.size(), f);
    fclose(f);
    f = fopen(pointsPath.c_str(), "wb");
    if (!f) return false;
    fwrite(mesh.points.data(), sizeof(PointRecord), mesh.points.size(), f);
    fclose(f);
    return true;
}
