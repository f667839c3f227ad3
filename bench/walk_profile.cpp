// Instruction counts of the equation walks, for comparing changes: sets up a
// problem as the benchmarks do, then runs one operation a number of times
// with callgrind's instrumentation on around the calls only:
//
//   valgrind --tool=callgrind --instr-atstart=no build/bench/bench/walk_profile CFD2 10000 residuals 5
//
// Operations: residuals, jacobian, and the reference's reference-residuals
// and reference-jacobian. Without valgrind it just runs them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "problem.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: walk_profile METHOD NODES OPERATION [CALLS]\n");
    return 2;
  }
  const std::string method = argv[1], operation = argv[3];
  const int calls = argc > 4 ? std::atoi(argv[4]) : 5;
  bench::library();
  bench::Problem p(method.c_str(), std::atoi(argv[2]));
  std::printf("%s: %d nodes, %d equations, %d non-zeros, %.0f bytes per node\n", method.c_str(), p.endNode + 1,
              p.equations, p.nonZeros, p.bytesPerNode);
  double* residuals = const_cast<double*>(p.session->residuals().data());
  double* jacobian = const_cast<double*>(p.session->jacobian().data());
  KX_ModelType& model = *p.model;  // called as the host calls it
  auto run = [&] {
    if (operation == "residuals") model.Residuals(residuals, 0, 0);
    else if (operation == "jacobian") model.Jacobian(jacobian, 0, 0);
    else if (operation == "reference-residuals") reference::residuals(method, p.grid, p.values, p.out.data());
    else if (operation == "reference-jacobian") reference::jacobian(method, p.grid, p.values, p.out.data());
    else return false;
    return true;
  };
  CALLGRIND_START_INSTRUMENTATION;
  for (int k = 0; k < calls; ++k)
    if (!run()) {
      std::fprintf(stderr, "unknown operation %s\n", operation.c_str());
      return 2;
    }
  CALLGRIND_STOP_INSTRUMENTATION;
  return 0;
}
