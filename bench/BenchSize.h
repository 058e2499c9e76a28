#pragma once
// The sizes a benchmark measures at. With DUVADIZ_BENCH_SMALL set (the test
// run that sees every benchmark start, run once and end cleanly) each takes
// its smallest, so that the whole run needs seconds, not minutes.
#include <cstdint>
#include <cstdlib>

inline bool BenchSmall() {
  const char* v = std::getenv("DUVADIZ_BENCH_SMALL");
  return v && *v && *v != '0';
}
inline int BenchSize(int full, int small) { return BenchSmall() ? small : full; }
inline int64_t BenchSize64(int64_t full, int64_t small) { return BenchSmall() ? small : full; }
// Seconds a benchmark runs at least.
inline double BenchMinTime(double full) { return BenchSmall() ? 0.01 : full; }
