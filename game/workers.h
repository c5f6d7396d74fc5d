#pragma once
// Work spread over threads: items taken from one shared counter, the caller
// working as one of the threads, every thread joined before the call returns.
#include <functional>

// Runs work(i) once for every i in 0..count-1 on up to `workers` threads
// (0: one per hardware thread, 4 when the system tells none), with at least
// minPerWorker items for each thread. The order in which items run is not
// fixed, so each item must touch only what is its own.
void runOnWorkers(int count, unsigned workers, int minPerWorker, const std::function<void(int)>& work);
