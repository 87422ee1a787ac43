#include "engine/parallel.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {
int threadOverride = 0;
}

int EngineThreads()
{
    if (threadOverride > 0) return threadOverride;
    static const int hardware = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    return hardware;
}

void SetEngineThreads(int n) { threadOverride = std::max(0, n); }

void ParallelFor(int n, const std::function<void(int)>& fn)
{
    if (n <= 1) {
        if (n == 1) fn(0);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(size_t(n - 1));
    for (int i = 1; i < n; ++i) {
        try {
            workers.emplace_back(fn, i);
        } catch (...) {
            fn(i);  // no thread to be had: do the part here
        }
    }
    fn(0);
    for (std::thread& t : workers) t.join();
}
