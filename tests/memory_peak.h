#pragma once
// The most memory the test process has held so far, for the bounds hostile-data tests put on a refused
// input (generous bounds, far from what the machine needs: not a benchmark). Tests bound how much it
// grows during one case: under the address sanitizer freed memory is held back for a while, so the
// process's own peak climbs with every case before.

#include <sys/resource.h>

#include <cstddef>

namespace tw::testing_support {

inline size_t peakMemoryBytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<size_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

}  // namespace tw::testing_support
