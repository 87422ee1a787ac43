// SPDX-License-Identifier: GPL-3.0-or-later
// LoadModel of the three formats, each beside a memcpy of as many bytes as its files hold: the
// floor that one pass over that memory can reach.
#include "bench/bench_models.h"
#include "model/model_files.h"
#include "engine/model_load.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "engine/viewer_messages.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {
size_t modelBytes(const std::string& path)
{
    size_t n = benchFileBytes(path);
    if (modelFormatOf(fileNameOnly(path)) == ModelFormat::Binary) n += benchFileBytes(pointsFileName(path));
    return n;
}

// `reuse`: one store for every load, as the viewer's open command reloads into arrays it already
// has; otherwise a fresh store each time, which pays for obtaining every array.
void loadModel(benchmark::State& state, const char* format, bool withViewTriangles, bool reuse = true)
{
    std::string path = benchModel(format);
    setMessageEcho(true);
    useViewerMessages();
    ModelStore kept;
    ViewSettings view;
    for (auto _ : state) {
        ModelStore fresh;
        ModelStore& store = reuse ? kept : fresh;
        if (!LoadModel(store, {view}, path)) {
            state.SkipWithError("load failed");
            break;
        }
        if (withViewTriangles) CheckReload(store, {view});
        benchmark::DoNotOptimize(store.points.data());
        state.counters["triangles"] = store.nTriangles;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(modelBytes(path)));
}

void copyBytes(benchmark::State& state, const char* format)
{
    size_t n = modelBytes(benchModel(format));
    std::vector<char> from(n, 1), to(n, 0);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

void BM_LoadBinary(benchmark::State& s) { loadModel(s, "ut1", false); }
void BM_LoadBinaryFreshStore(benchmark::State& s) { loadModel(s, "ut1", false, false); }
void BM_LoadBinaryAndViewTriangles(benchmark::State& s) { loadModel(s, "ut1", true); }
void BM_MemcpyBinaryBytes(benchmark::State& s) { copyBytes(s, "ut1"); }
void BM_LoadCm(benchmark::State& s) { loadModel(s, "cm1", false); }
void BM_MemcpyCmBytes(benchmark::State& s) { copyBytes(s, "cm1"); }
void BM_LoadDtm(benchmark::State& s) { loadModel(s, "dtm", false); }
void BM_MemcpyDtmBytes(benchmark::State& s) { copyBytes(s, "dtm"); }
}

BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinaryFreshStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinaryAndViewTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyBinaryBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyCmBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDtm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyDtmBytes)->Unit(benchmark::kMillisecond);
