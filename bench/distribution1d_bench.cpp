// Cost of the one-dimensional distribution's equation operations against a
// plain loop over flat arrays that computes the same residuals and Jacobian
// values, and of the domain's assignments as its sections grow.
#include "distribution1d/distribution1d.h"
#include "harness.h"
#include "reference.h"

namespace {

const char* const kMethods[] = {"BFD1", "CFD2", "CFD4", "OCFE3"};
constexpr int kSections = 4;

// A distribution over a domain of about `nodes` nodes in four sections, with
// all three blocks (USED 2) and "idx", set up, with its reference data. The
// one-group rows evaluate the method's own group: all equations but the
// start value.
class Problem : public bench::Distribution {
 public:
  Problem(const std::string& method, int nodes) : m_method(method) {
    setUp("DISTRIBUTION1D", fixes(method, 8), fixes(method, nodes));
    auto& distribution = static_cast<KX_DISTRIBUTION1D&>(*model);
    KX_DOMAIN& domain = *distribution.XDOMAIN;
    const int endNode = domain.ENDNODE.v();
    m_grid.sections = kSections;
    m_grid.nodesPerSection = (*domain.SECTION)(1).NODECOUNT.v();
    m_grid.polyPoints = domain.NUMPOLYPOINTS.v();
    for (int s = 1; s <= kSections; ++s) m_grid.h.push_back((*domain.SECTION)(s).ELEMENTLENGTH.v());
    for (int j = 0; j <= endNode; ++j) {
      m_values.value.push_back((*distribution.VALUE)(j).v());
      m_values.ddx.push_back(distribution.DDX(j).v());
      m_values.idx.push_back(distribution.IDX(j).v());
    }
    // The second derivatives only where their array has elements: reading
    // others would make them.
    m_values.d2dx2.assign(m_values.value.size(), 0.0);
    for (int j : distribution.KX_D2DX2_SET1.v().Integers())
      m_values.d2dx2[static_cast<std::size_t>(j)] = distribution.D2DX2(j).v();
    // Group 1 holds the start value, group 2 + m the rows of method m.
    finish(method, endNode + 1, distribution.GroupBase() + 2 + bench::methodNumber(method));
  }

  int reference(double* to, bool jacobian) const override {
    return jacobian ? reference::jacobian(m_method, m_grid, m_values, to).nonZeros
                    : reference::residuals(m_method, m_grid, m_values, to).equations;
  }

 private:
  static bench::Fixes fixes(const std::string& method, int nodes) {
    return {{"XDOMAIN.DISCRETIZATIONMETHOD", method},
            {"XDOMAIN.NUMSECTIONS", std::to_string(kSections)},
            {"XDOMAIN.SPACINGPREFERENCE", std::to_string(1.0 / nodes)},
            {"XDOMAIN.HIGHESTORDERDERIVATIVE", "2"},
            {"INTEGRALS", "idx"}};
  }

  std::string m_method;
  reference::Grid m_grid;
  reference::Values m_values;
};

void DomainAssignments(benchmark::State& state) {
  kxhost::Session session(bench::library());
  KX_ModelType& domain = session.create("DOMAIN");
  session.fix("NUMSECTIONS", std::to_string(state.range(0)));
  session.setDims();
  session.settleAssignments();
  const double seconds = bench::secondsPerIteration(state, [&] {
    kxhost::beginAssignmentRun();
    benchmark::DoNotOptimize(domain.ExecuteAssignments(kxhost::Session::kTopLevel, 0));
  });
  state.counters["sections"] = static_cast<double>(state.range(0));
  // Flat where the assignments are linear in the sections.
  state.counters["ns_per_section"] = seconds * 1e9 / static_cast<double>(state.range(0));
}

}  // namespace

// Ordered by method and grid size, so that each problem is built once.
void bench::registerAll() {
  for (const char* method : kMethods)
    for (int nodes : {1000, 10000, 100000, 1000000}) bench::registerOperations<Problem>(method, nodes, "OneGroup");
  benchmark::RegisterBenchmark("DomainAssignments", DomainAssignments)
      ->RangeMultiplier(8)
      ->Range(16, 262144)
      ->Unit(benchmark::kMillisecond);
}
