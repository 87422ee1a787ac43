// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing order the view computation leaves in the map against a plain stable sort of the
// same triangles: greater depth first, equal depths in view-triangle order, on views whose
// depths come in long runs of equal and nearly equal values.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "engine/parallel.h"
#include "engine/view_compute.h"
#include "engine_fixture.h"

namespace {

// A regular mesh of side x side points `step` apart from (x0, y0), two triangles a cell; large
// enough that the view is computed in several parts on several threads.
void regularMesh(ModelStore& store, int side, double x0, double y0, double step,
                 const std::function<double(double, double)>& level)
{
    std::vector<Vec3> pts;
    std::vector<TestTriangle> tris;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) pts.push_back({x0 + i * step, y0 + j * step, level(i * step, j * step)});
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            const int a = j * side + i;
            tris.push_back({{a, a + 1, a + side + 1}});
            tris.push_back({{a, a + side + 1, a + side}});
        }
    makeStore(store, pts, tris);
}

// The map's triangles sorted afresh: by view triangle, then stably by depth, the greatest first;
// each depth worked out again from the transformed corners.
std::vector<int32_t> plainOrder(const ModelStore& store, int nVisible, std::vector<double>& depth)
{
    std::vector<int32_t> order(store.triMap.data(), store.triMap.data() + nVisible);
    depth.assign(size_t(store.nViewTriangles), 0);
    for (int32_t t : order) {
        const int32_t* c = store.vTriangles[size_t(t)].corner;
        depth[size_t(t)] = store.tPoints[size_t(c[0])].z + store.tPoints[size_t(c[1])].z + store.tPoints[size_t(c[2])].z;
    }
    std::sort(order.begin(), order.end());
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return depth[size_t(a)] > depth[size_t(b)]; });
    return order;
}

// The view's order and depths are the plain sort's, on one and on five threads.
void expectPlainOrder(ModelStore& store, const Camera& cam, int minVisible)
{
    for (int threads : {1, 5}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        SetEngineThreads(threads);
        ViewState v;
        setViewport(v, 640, 400);
        v.metresPerPixelX = v.metresPerPixelY = 0.004;  // a field wide enough to take in most of the mesh
        MakeView(store, cam, v);
        SetEngineThreads(0);
        ASSERT_GE(v.nVisible, minVisible);
        std::vector<double> depth;
        const std::vector<int32_t> plain = plainOrder(store, v.nVisible, depth);
        const std::vector<int32_t> made(store.triMap.data(), store.triMap.data() + v.nVisible);
        const auto differ = std::mismatch(made.begin(), made.end(), plain.begin());
        ASSERT_TRUE(differ.first == made.end()) << "first difference at " << (differ.first - made.begin());
        for (int i = 0; i < v.nVisible; ++i) {
            ASSERT_EQ(v.sortItems[size_t(i)].ref, made[size_t(i)]) << i;
            ASSERT_EQ(v.sortItems[size_t(i)].depth, depth[size_t(made[size_t(i)])]) << i;
        }
    }
}

TEST(DrawingOrder, SameAsAPlainStableSort)
{
    struct Row {
        const char* what;
        double x0, y0, step;
        std::function<double(double, double)> level;
        bool blocks;
    };
    // coordinates far from the origin, and steps no binary fraction holds, give depths that
    // differ only in their last bits along a row
    const Row rows[] = {
        {"flat", 0, 0, 1, [](double, double) { return 0.0; }, true},
        {"flat, far from the origin", 512345.3, 6543210.7, 0.7, [](double, double) { return 101.3; }, true},
        {"tilted to the north", 2500.1, 1200.9, 1.3, [](double, double y) { return 40 + 0.2 * y; }, true},
        {"tilted to the north, triangle by triangle", 2500.1, 1200.9, 1.3, [](double, double y) { return 40 + 0.2 * y; },
         false},
        {"tilted north, a hair to the east", 0, 0, 1.3, [](double x, double y) { return 0.3 * y + 1e-9 * x; }, true},
        {"tilted both ways", 0, 0, 2, [](double x, double y) { return 0.05 * x + 0.3 * y; }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ModelStore store;
        regularMesh(store, 420, r.x0, r.y0, r.step, r.level);
        if (r.blocks) BuildViewBlocks(store, store.nViewTriangles);
        // as the default view looks: from the south, bearing 0, so whole rows share one depth
        const double size = store.maximum[1] - store.minimum[1];
        Camera cam;
        cam.eyeX = (store.minimum[0] + store.maximum[0]) / 2;
        cam.eyeY = store.minimum[1] - 0.3 * size;
        cam.eyeZ = store.maximum[2] + 0.4 * size;
        cam.bear = 0;
        cam.pitch = -25;
        expectPlainOrder(store, cam, 100000);
        if (HasFatalFailure()) return;
    }
}

TEST(DrawingOrder, SameAsAPlainStableSortFromCamerasAtRandom)
{
    ModelStore store;
    regularMesh(store, 420, 1000.3, 2000.6, 1.1, [](double, double y) { return std::sin(y * 0.01) * 8 + 0.1 * y; });
    BuildViewBlocks(store, store.nViewTriangles);
    std::mt19937 random(24);  // fixed seed
    auto between = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    for (int k = 0; k < 24; ++k) {
        Camera cam;
        cam.eyeX = between(1000, 1462), cam.eyeY = between(2000, 2462), cam.eyeZ = between(80, 400);
        // every fourth one looking along a row or a column: north or south, depths are equal in runs
        cam.bear = k % 4 == 0 ? 90.0 * (k / 4 % 4) : between(0, 360);
        cam.pitch = between(-90, -2);
        cam.farPlane = k % 3 == 0 ? between(50, 500) : 0;
        SCOPED_TRACE(testing::Message() << "camera " << k);
        expectPlainOrder(store, cam, 1);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
