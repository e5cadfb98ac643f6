#pragma once
// The main of every benchmark: Google Benchmark's own runs, then the ratios the benchmark prints.

#include <benchmark/benchmark.h>

namespace bench {

inline int runThenPrint(int argc, char** argv, void (*printRatios)()) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  printRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
