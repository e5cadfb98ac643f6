#pragma once
// The main of every benchmark: Google Benchmark's own runs, then the ratios the benchmark prints.

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

/// Wall seconds per call of `fn`, averaged over `rounds` calls: the ratios' own timing, taken in the
/// same run as their baseline.
template <class Fn>
double secondsPerCall(int rounds, Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

inline int runThenPrint(int argc, char** argv, void (*printRatios)()) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  printRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
