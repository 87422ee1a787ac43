// SPDX-License-Identifier: GPL-3.0-or-later
// Fork-join helper for the view computation and the drawing: the work is split so that the
// result does not depend on the number of threads.
#pragma once

#include <memory>
#include <type_traits>

// Threads the engine may use: the hardware's, at most 8; SetEngineThreads overrides (tests).
int EngineThreads();
void SetEngineThreads(int n);  // 0: back to the hardware's

// Runs fn(context, 0) .. fn(context, n - 1), part 0 on the caller's thread and the others on
// worker threads that are started on first use and kept, and waits for all. Allocates nothing
// once the workers exist. A call made while another is running (from a part, or from another
// thread) runs its parts one after the other on the calling thread.
void ParallelForCall(int n, void (*fn)(void* context, int part), void* context);

// Runs fn(0) .. fn(n - 1) as ParallelForCall does; fn is called through a plain pointer, so no
// function object is made.
template <class Fn>
void ParallelFor(int n, Fn&& fn)
{
    using F = std::remove_reference_t<Fn>;
    ParallelForCall(n, [](void* c, int part) { (*static_cast<F*>(c))(part); },
                    const_cast<void*>(static_cast<const void*>(std::addressof(fn))));
}
