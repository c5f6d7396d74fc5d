#pragma once
// Timing one call per benchmark iteration, for passes whose cost varies from
// tick to tick: the mean and the 99th percentile, in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// Runs one call per iteration, timing each, and reports the mean and the
// 99th percentile in microseconds. `prepare` runs before each call, outside
// the timing (restoring the state a call changes).
template <class Prepare, class Step>
void timePerCall(benchmark::State& state, Prepare prepare, Step step) {
  std::vector<double> micros;
  micros.reserve(1 << 16);
  for (auto _ : state) {
    prepare();
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const auto t1 = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  if (micros.empty()) return;
  double sum = 0.0;
  for (double m : micros) sum += m;
  std::sort(micros.begin(), micros.end());
  state.counters["mean_us"] = sum / static_cast<double>(micros.size());
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

template <class Step>
void timePerCall(benchmark::State& state, Step step) {
  timePerCall(state, [] {}, step);
}
