// Parallel: independent jobs spread over worker threads natively, run in turn on the calling
// thread in the browser (the web build is single-threaded).
//
// ParallelFor(count, threads, job) calls job(0) .. job(count - 1), each exactly once, on at most
// `threads` threads: the caller's and up to threads - 1 workers of one pool that lives for the
// process (started on first use, so a short process pays for no threads it never uses). Jobs are
// handed out one at a time in order, so uneven jobs still balance. It returns when every job has
// finished; if jobs throw, the first exception caught is rethrown on the caller once all have
// stopped (the jobs not yet started are skipped). Jobs must not call ParallelFor themselves.
// Calls from two threads at once take turns.
//
// FreeCores(): the cores this process may run on (its CPU affinity) less the machine's load over
// the last minute, rounded down, at least 1: a program that shares the machine uses what is idle
// rather than every core. 1 in the browser.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

unsigned FreeCores();

void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t)>& job);

}  // namespace engine
