// The main program of every benchmark: its rows, then Google Benchmark.
#include "harness.h"

int main(int argc, char** argv) {
  bench::registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
