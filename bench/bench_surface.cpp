// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing surface hot paths at the viewer's picture size: about 2 million small triangles
// (a 1000 x 1000-point grid over 1280 x 800), beside a plain copy of the picture's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/surface.h"

namespace {

constexpr int kW = 1280, kH = 800, kGrid = 1000;

struct Mesh {
    std::vector<IPoint> corners;  // three per triangle
    Mesh()
    {
        std::mt19937 gen(1);  // fixed seed
        std::uniform_int_distribution<int> jitter(-1, 1);
        std::vector<IPoint> v(size_t(kGrid) * kGrid);
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i)
                v[size_t(j) * kGrid + i] = {i * kW / kGrid + jitter(gen), j * kH / kGrid + jitter(gen)};
        corners.reserve(size_t(kGrid - 1) * (kGrid - 1) * 6);
        for (int j = 0; j + 1 < kGrid; ++j)
            for (int i = 0; i + 1 < kGrid; ++i) {
                IPoint a = v[size_t(j) * kGrid + i], b = v[size_t(j) * kGrid + i + 1];
                IPoint c = v[size_t(j + 1) * kGrid + i + 1], d = v[size_t(j + 1) * kGrid + i];
                corners.insert(corners.end(), {a, b, c, a, c, d});
            }
    }
    size_t triangles() const { return corners.size() / 3; }
};

const Mesh& mesh()
{
    static Mesh m;
    return m;
}

// Every small triangle filled, with `outline` drawn over its edges.
void fillSmallTriangles(benchmark::State& state, Pen outline)
{
    const Mesh& m = mesh();
    Surface s;
    resizeSurface(s, kW, kH);
    for (auto _ : state) {
        fillSurface(s, rgb(255, 255, 255));
        for (size_t t = 0; t < m.triangles(); ++t)
            fillPolygon(s, &m.corners[t * 3], 3, solidBrush(Colour(t & 0xFFFFFF)), outline);
        benchmark::DoNotOptimize(s.pixels.data());
    }
    state.counters["triangles/s"] = benchmark::Counter(double(m.triangles()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FillSmallTriangles(benchmark::State& state) { fillSmallTriangles(state, nullPen); }
BENCHMARK(BM_FillSmallTriangles)->Unit(benchmark::kMillisecond);

void BM_FillAndOutlineSmallTriangles(benchmark::State& state) { fillSmallTriangles(state, solidPen(rgb(0, 0, 205))); }
BENCHMARK(BM_FillAndOutlineSmallTriangles)->Unit(benchmark::kMillisecond);

// The same picture drawn by threads, each in its own band of rows (pixel for pixel the same).
void BM_FillSmallTrianglesInBands(benchmark::State& state)
{
    const Mesh& m = mesh();
    const int bands = int(state.range(0));
    Surface s;
    resizeSurface(s, kW, kH);
    for (auto _ : state) {
        fillSurface(s, rgb(255, 255, 255));
        std::vector<std::thread> threads;
        for (int b = 0; b < bands; ++b)
            threads.emplace_back([&, b] {
                setDrawingBand(kH * b / bands, kH * (b + 1) / bands);
                for (size_t t = 0; t < m.triangles(); ++t)
                    fillPolygon(s, &m.corners[t * 3], 3, solidBrush(Colour(t & 0xFFFFFF)), nullPen);
            });
        for (auto& t : threads) t.join();
        benchmark::DoNotOptimize(s.pixels.data());
    }
    state.counters["triangles/s"] = benchmark::Counter(double(m.triangles()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FillSmallTrianglesInBands)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor any full redraw pays: moving the picture's bytes once.
void BM_CopyPictureBytes(benchmark::State& state)
{
    std::vector<Colour> a(size_t(kW) * kH, 1), b(size_t(kW) * kH);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(Colour));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size() * sizeof(Colour)));
}
BENCHMARK(BM_CopyPictureBytes)->Unit(benchmark::kMillisecond);

// Read-back for the image export: mostly palette colours with a few pen colours between.
void BM_ReadIndexed(benchmark::State& state)
{
    Colour pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = rgb(i, 255 - i, 3 * i);
    Surface s;
    resizeSurface(s, kW, kH);
    for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = (i % 97 == 0) ? rgb(1, 2, 3 + i % 5) : pal[(i / 40) & 255];
    std::vector<uint8_t> out;
    for (auto _ : state) {
        readIndexed(s, pal, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ReadIndexed)->Unit(benchmark::kMillisecond);

}  // namespace
