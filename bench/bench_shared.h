// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces several benchmarks share: a job folder holding a copy of the benchmark model, and the
// memcpy floor a timing is read against.
#pragma once

#include "bench/bench_models.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// The folder `folder` under the bench-data folder, holding the binary benchmark model copied as
// `stem`.ut1 and `stem`.up1 (copied again on each call); returns the folder's path.
inline std::string benchJobFolder(const std::string& folder, const std::string& stem)
{
    std::string src = benchModel("ut1");
    std::filesystem::path d = std::filesystem::path(TS_BENCH_DATA_DIR) / folder;
    std::filesystem::create_directories(d);
    auto copy = std::filesystem::copy_options::overwrite_existing;
    std::string srcBase = src.substr(0, src.size() - 4);
    std::filesystem::copy_file(src, d / (stem + ".ut1"), copy);
    std::filesystem::copy_file(srcBase + ".up1", d / (stem + ".up1"), copy);
    return d.string();
}

// Times a memcpy of `bytes` bytes: the floor of a pass over that much memory.
inline void benchMemcpyFloor(benchmark::State& state, size_t bytes)
{
    std::vector<char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
