// Fork-join helper for the view computation and the drawing: the work is split so that the
// result does not depend on the number of threads.
#pragma once

#include <functional>

// Threads the engine may use: the hardware's, at most 8; SetEngineThreads overrides (tests).
int EngineThreads();
void SetEngineThreads(int n);  // 0: back to the hardware's
// Runs fn(0) .. fn(n - 1), each on its own thread (fn(0) on the caller's), and waits for all.
void ParallelFor(int n, const std::function<void(int)>& fn);
