#pragma once
// Work spread over threads: items taken from one shared counter, the caller
// working as one of the threads, every thread joined before the call returns.
#include <functional>

// The processor threads this process may run on (fewer than the machine has
// when it is confined to some of them); at least 1.
int usableProcessors();

// Runs work(i) once for every i in 0..count-1 on up to `workers` threads
// (0: one fewer than the processors the process may use, the caller
// included, so that a thread drawing frames meanwhile keeps a processor of
// its own; at least one), with at least minPerWorker items for each thread.
// The order in which items run is not fixed, so each item must touch only
// what is its own.
void runOnWorkers(int count, unsigned workers, int minPerWorker, const std::function<void(int)>& work);
