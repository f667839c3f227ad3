#include "problem.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace bench {

namespace {

constexpr int kSections = 4;

// Every block in use, those the allocator maps on their own (large vectors)
// included.
std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace

int groupOf(const std::string& method) {
  const char* const order[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3", "OCFE4"};
  for (int g = 0; g < 10; ++g)
    if (method == order[g]) return g + 2;
  return 0;
}

kxhost::ModelLibrary& library() {
  static kxhost::ModelLibrary lib(KX_LIBRARY_PATH);
  return lib;
}

namespace {

// A session with the distribution over its domain, set up and filled.
std::unique_ptr<kxhost::Session> setUp(const char* method, int nodes) {
  auto session = std::make_unique<kxhost::Session>(library());
  KX_ModelType& main = session->create("DISTRIBUTION1D");
  session->createReferencedInstances(main);
  session->fix("XDOMAIN.DISCRETIZATIONMETHOD", method);
  session->fix("XDOMAIN.NUMSECTIONS", std::to_string(kSections));
  session->fix("XDOMAIN.SPACINGPREFERENCE", std::to_string(1.0 / nodes));
  session->fix("XDOMAIN.HIGHESTORDERDERIVATIVE", "2");
  session->fix("INTEGRALS", "idx");
  session->setDims();
  session->settleAssignments();
  session->setUpEquations();
  session->fillVariables(1);
  return session;
}

}  // namespace

Problem::Problem(const char* method, int nodes) {
  // What a problem built earlier leaves behind (the registry's equations,
  // the values its last assignment run changed, the set values the library
  // keeps for its next computation) goes when the next problem is built: a
  // small one is, first, so that only this problem is counted.
  setUp(method, 8);
  const std::size_t before = heapInUse();
  session = setUp(method, nodes);
  KX_ModelType& main = session->main();
  model = &static_cast<KX_DISTRIBUTION1D&>(main);
  KX_DOMAIN& domain = *model->XDOMAIN;
  endNode = domain.ENDNODE.v();
  bytesPerNode = static_cast<double>(heapInUse() - before) / (endNode + 1);
  equations = session->registry().equationCount();
  nonZeros = session->registry().nonZeroCount();

  grid.sections = kSections;
  grid.nodesPerSection = (*domain.SECTION)(1).NODECOUNT.v();
  grid.polyPoints = domain.NUMPOLYPOINTS.v();
  for (int s = 1; s <= kSections; ++s) grid.h.push_back((*domain.SECTION)(s).ELEMENTLENGTH.v());
  for (int j = 0; j <= endNode; ++j) {
    values.value.push_back((*model->VALUE)(j).v());
    values.ddx.push_back(model->DDX(j).v());
    values.d2dx2.push_back(model->D2DX2(j).v());
    values.idx.push_back(model->IDX(j).v());
  }
  out.resize(static_cast<std::size_t>(std::max(equations, nonZeros)));
  checkAgainstReference(method);
}

// The reference must compute exactly what the model computes.
void Problem::checkAgainstReference(const std::string& method) {
  session->evaluate();
  const auto r = reference::residuals(method, grid, values, out.data());
  if (r.equations != equations || std::memcmp(out.data(), session->residuals().data(), sizeof(double) * equations))
    throw std::runtime_error("the reference residuals differ from the model's for " + method);
  const auto j = reference::jacobian(method, grid, values, out.data());
  if (j.nonZeros != nonZeros || std::memcmp(out.data(), session->jacobian().data(), sizeof(double) * nonZeros))
    throw std::runtime_error("the reference Jacobian differs from the model's for " + method);
}

}  // namespace bench
