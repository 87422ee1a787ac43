// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

std::atomic<int> threadOverride{0};

// Workers wait for a new generation, run their part of it and count themselves done.
struct WorkerPool {
    std::mutex lock;
    std::condition_variable wake, done;
    std::vector<std::thread> workers;  // worker k runs part k + 1
    uint64_t generation = 0;
    int parts = 0, pending = 0;
    void (*fn)(void*, int) = nullptr;
    void* context = nullptr;
    bool stopping = false;
    std::atomic<bool> busy{false};

    ~WorkerPool()
    {
        {
            std::lock_guard<std::mutex> g(lock);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : workers) t.join();
    }

    void run(int part)
    {
        // A new worker starts at 0 and would take an old generation for new work; growing under
        // the lock holds it back until the next job is published.
        uint64_t seen = 0;
        std::unique_lock<std::mutex> g(lock);
        for (;;) {
            wake.wait(g, [&] { return stopping || generation != seen; });
            if (stopping) return;
            seen = generation;
            // With 7 workers and parts = 3, workers 3 to 7 skip the job; pending never counted
            // them.
            if (part >= parts) continue;
            auto f = fn;
            void* c = context;
            g.unlock();
            f(c, part);
            g.lock();
            if (--pending == 0) done.notify_one();
        }
    }

    // Starts workers until `count` exist; returns how many there are.
    int grow(int count)
    {
        while (int(workers.size()) < count) {
            try {
                int part = int(workers.size()) + 1;
                workers.emplace_back([this, part] { run(part); });
            } catch (...) {
                break;  // no thread to be had: the caller does those parts itself
            }
        }
        return int(workers.size());
    }
};

WorkerPool& pool()
{
    static WorkerPool p;
    return p;
}

}  // namespace

int EngineThreads()
{
    if (threadOverride > 0) return threadOverride;
    // the processors this process may run on, which a container or taskset may limit
    static const int hardware = [] {
        cpu_set_t set;
        int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
        // The lower bound matters because hardware_concurrency may return 0.
        return std::clamp(n, 1, 8);
    }();
    return hardware;
}

void SetEngineThreads(int n) { threadOverride = std::max(0, n); }

void ParallelForCall(int n, void (*fn)(void*, int), void* context)
{
    if (n <= 1) {
        if (n == 1) fn(context, 0);
        return;
    }
    WorkerPool& p = pool();
    bool expected = false;
    if (!p.busy.compare_exchange_strong(expected, true)) {
        for (int i = 0; i < n; ++i) fn(context, i);
        return;
    }
    int onWorkers;
    {
        std::lock_guard<std::mutex> g(p.lock);
        onWorkers = std::min(n - 1, p.grow(n - 1));
        p.fn = fn;
        p.context = context;
        p.parts = onWorkers + 1;
        p.pending = onWorkers;
        ++p.generation;
    }
    p.wake.notify_all();
    fn(context, 0);
    // Parts that got no worker: with n = 8 and 3 workers, the caller runs 0, then 4 to 7.
    for (int i = onWorkers + 1; i < n; ++i) fn(context, i);
    {
        std::unique_lock<std::mutex> g(p.lock);
        p.done.wait(g, [&] { return p.pending == 0; });
    }
    // Released last, or another call could overwrite the job while workers still use it.
    p.busy = false;
}
