// Cost of the three-dimensional distribution's residuals and Jacobian values
// against a plain loop over flat arrays that computes the same values, on a
// cube of one section per direction, the method along all three directions,
// derivative order 2 and "idx". Reported per benchmark: ns per equation (or
// non-zero), the ratio to the reference in the same run, and the host memory
// per grid node.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "distribution3d/distribution3d.h"
#include "host/driver.h"
#include "measure.h"
#include "reference3d.h"

namespace {

// BFD1 joins here, with its rows in the reference (reference3d.cpp), once
// the model's finite-difference groups exist.
const char* const kMethods[] = {"OCFE3"};

// The intervals per direction that give about `nodes` grid nodes, a whole
// number of three-interval elements.
int intervalsFor(int nodes) { return std::max(3, 3 * static_cast<int>(std::lround((std::cbrt(nodes) - 1.0) / 3.0))); }

struct Problem {
  std::unique_ptr<kxhost::Session> session;
  KX_DISTRIBUTION3D* model = nullptr;
  int equations = 0, nonZeros = 0;
  double nodes = 0.0, bytesPerNode = 0.0;
  reference3d::Grid grid;
  reference3d::Values values;
  std::vector<double> out;

  Problem(const char* method, int approximateNodes) {
    const std::size_t before = measure::heapInUse();
    session = std::make_unique<kxhost::Session>(measure::library());
    KX_ModelType& main = session->create("DISTRIBUTION3D");
    session->createReferencedInstances(main);
    const int intervals = intervalsFor(approximateNodes);
    for (const char* domain : {"XDOMAIN.", "YDOMAIN.", "ZDOMAIN."}) {
      session->fix(std::string(domain) + "DISCRETIZATIONMETHOD", method);
      session->fix(std::string(domain) + "SPACINGPREFERENCE", std::to_string(1.0 / intervals));
      session->fix(std::string(domain) + "HIGHESTORDERDERIVATIVE", "2");
    }
    session->fix("INTEGRALS", "idx");
    session->setDims();
    session->settleAssignments();
    session->setUpEquations();
    session->fillVariables(1);
    model = &static_cast<KX_DISTRIBUTION3D&>(main);
    equations = session->registry().equationCount();
    nonZeros = session->registry().nonZeroCount();
    readGrid();
    nodes = static_cast<double>(grid.size());
    bytesPerNode = static_cast<double>(measure::heapInUse() - before) / nodes;
    readValues();
    out.resize(static_cast<std::size_t>(std::max(equations, nonZeros)));
    measure::checkAgainstReference(
        *session, method, equations, nonZeros, out,
        [&](double* o) { return reference3d::residuals(method, grid, values, o); },
        [&](double* o) { return reference3d::jacobian(method, grid, values, o); });
  }

  void readGrid() {
    for (kx3d::Axis d : kx3d::kAxes) {
      KX_DOMAIN& domain = model->domain(d);
      reference3d::Direction& direction = grid.axes[static_cast<int>(d)];
      direction.sections = domain.NUMSECTIONS.v();
      direction.nodesPerSection = (*domain.SECTION)(1).NODECOUNT.v();
      direction.polyPoints = domain.NUMPOLYPOINTS.v();
      for (int s = 1; s <= direction.sections; ++s) direction.h.push_back((*domain.SECTION)(s).ELEMENTLENGTH.v());
      direction.interior = domain.INTERIOR.v().Integers();
    }
  }

  // Every element the walk reads; the second derivatives only where the walk
  // has them, so that no element is made for the reference.
  void readValues() {
    const std::size_t size = static_cast<std::size_t>(grid.size());
    values.value.assign(size, 0.0);
    values.idx.assign(size, 0.0);
    for (int d = 0; d < 3; ++d) values.first[d].assign(size, 0.0), values.second[d].assign(size, 0.0);
    std::vector<bool> interior[3];
    for (int d = 0; d < 3; ++d) {
      interior[d].assign(static_cast<std::size_t>(grid.nodes(d)), false);
      for (int i : grid.axes[d].interior) interior[d][static_cast<std::size_t>(i)] = true;
    }
    auto bounded = [&](int d, int i) { return i == 0 || i == grid.axes[d].endNode() || interior[d][i]; };
    KX_DISTRIBUTION3D::DerivativeArray* second[] = {&model->D2DX2, &model->D2DY2, &model->D2DZ2};
    for (int x = 0; x < grid.nodes(0); ++x)
      for (int y = 0; y < grid.nodes(1); ++y)
        for (int z = 0; z < grid.nodes(2); ++z) {
          const auto at = static_cast<std::size_t>(grid.at(x, y, z));
          const int point[] = {x, y, z};
          values.value[at] = (*model->VALUE)(x, y, z).v();
          values.idx[at] = model->IDX(x, y, z).v();
          for (kx3d::Axis axis : kx3d::kAxes) {
            const int d = static_cast<int>(axis);
            values.first[d][at] = model->firstDerivative(axis)(x, y, z).v();
            bool read = interior[d][point[d]];
            for (int e = 0; e < 3; ++e) read = read && (e == d || bounded(e, point[e]));
            if (read) values.second[d][at] = (*second[d])(x, y, z).v();
          }
        }
  }
};

Problem& problem(const char* method, int nodes) { return measure::problem<Problem>(method, nodes); }

void Residuals(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  double* r = const_cast<double*>(p.session->residuals().data());
  for (auto _ : state) benchmark::DoNotOptimize(p.model->Residuals(r, 0, 0));
  const double ref = measure::secondsPerCall([&] { reference3d::residuals(method, p.grid, p.values, p.out.data()); });
  measure::report(state, p.equations, p.nodes, p.bytesPerNode, ref);
}

void Jacobian(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  double* v = const_cast<double*>(p.session->jacobian().data());
  for (auto _ : state) benchmark::DoNotOptimize(p.model->Jacobian(v, 0, 0));
  const double ref = measure::secondsPerCall([&] { reference3d::jacobian(method, p.grid, p.values, p.out.data()); });
  measure::report(state, p.nonZeros, p.nodes, p.bytesPerNode, ref);
}

// Ordered by method and grid size, so that each problem is built once.
void registerAll() {
  for (const char* method : kMethods)
    for (int nodes : {1000, 10000, 100000, 1000000}) {
      auto add = [&](const std::string& kind, auto function) {
        benchmark::RegisterBenchmark((kind + "/" + method).c_str(), function, method)
            ->Arg(nodes)
            ->Unit(benchmark::kMillisecond);
      };
      add("Residuals3D", Residuals);
      add("Jacobian3D", Jacobian);
    }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
