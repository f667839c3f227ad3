// Polynomial exactness of the collocation rows in three dimensions: with
// VALUE a product px(x) py(y) pz(z) of polynomials of each direction's
// method degree, and every derivative and integral array holding the exact
// derivatives and integrals of that product (an integral over the one
// interval, or the one cell face, that ends at its node), every row of the
// walk vanishes up to what its stored weights give.
//
// The bound: the weights of the three methods are stored to five decimals
// (a few to four) and each lies within 6.7e-6 of the exact weight of the
// interpolating polynomial through the element's nodes at the collocation
// points, the largest gaps being 0.04166 for 1/24, 26.66666 for 80/3 and
// 21.33334 for 64/3. A row weighs at most five values, each at most M in
// size, and an integral row multiplies by h <= 1; so a row holds to
// 5 * 6.7e-6 * M, plus rounding. The nodes are placed at the exact
// collocation points (the domain's own coordinates are rounded as well,
// which is no concern of the rows). Raising the degree along one direction
// by one must break that bound there, or the check would prove nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collocation_fixture.h"
#include "support/polynomial.h"
#include "support/text.h"

namespace collocation_exactness_test {

using namespace testing_distribution3d;

constexpr double kWeightError = 6.7e-6;

using testing_polynomial::Polynomial;

Polynomial ofDegree(int degree) {
  const double coefficients[] = {0.6, -1.1, 0.7, 0.9, -1.3, 1.7};
  return Polynomial{std::vector<double>(coefficients, coefficients + degree + 1)};
}

// The element's nodes as fractions of its length: its ends and the
// collocation points of the method.
std::vector<double> elementNodes(const std::string& method) {
  if (method == "OCFE2") return {0.0, 0.5, 1.0};
  if (method == "OCFE3") return {0.0, (3.0 - std::sqrt(3.0)) / 6.0, (3.0 + std::sqrt(3.0)) / 6.0, 1.0};
  return {0.0, (1.0 - std::sqrt(0.6)) / 2.0, 0.5, (1.0 + std::sqrt(0.6)) / 2.0, 1.0};
}

// One direction's polynomial at its nodes: value, first and second
// derivative, and the integral over the interval that ends at each node.
struct Line {
  std::vector<double> p, dp, d2p, interval;
};

Line lineAlong(KX_DOMAIN& domain, const Polynomial& p) {
  const std::string method = (*domain.DISCRETIZATIONMETHOD).v();
  const std::vector<double> fractions = elementNodes(method);
  const int P = domain.NUMPOLYPOINTS.v();
  std::vector<double> x(static_cast<std::size_t>(domain.ENDNODE.v()) + 1, 0.0);
  for (int s = 1; s <= domain.NUMSECTIONS.v(); ++s) {
    KX_SECTIONDATAMODEL& section = (*domain.SECTION)(s);
    const double h = section.ELEMENTLENGTH.v();
    for (int e = 1; e <= section.NUMELEMENTS.v(); ++e) {
      const int n = section.BASE.v() + (e - 1) * (P + 1);
      for (int q = 1; q <= P + 1; ++q) x[n + q] = x[n] + fractions[q] * h;
    }
  }
  const Polynomial dp = p.derivative(), d2p = dp.derivative(), integral = p.antiderivative();
  Line line;
  for (std::size_t j = 0; j < x.size(); ++j) {
    line.p.push_back(p.at(x[j]));
    line.dp.push_back(dp.at(x[j]));
    line.d2p.push_back(d2p.at(x[j]));
    line.interval.push_back(j == 0 ? 0.0 : integral.at(x[j]) - integral.at(x[j - 1]));
  }
  return line;
}

// What each array holds at (i, j, k): per direction, the polynomial, its
// derivatives or its interval integral.
enum Of { kValue, kSlope, kCurvature, kInterval };
const std::map<std::string, std::array<Of, 3>> kArrays = {
    {"VALUE", {kValue, kValue, kValue}},       {"DDX", {kSlope, kValue, kValue}},
    {"DDY", {kValue, kSlope, kValue}},         {"DDZ", {kValue, kValue, kSlope}},
    {"D2DX2", {kCurvature, kValue, kValue}},   {"D2DY2", {kValue, kCurvature, kValue}},
    {"D2DZ2", {kValue, kValue, kCurvature}},   {"IDX", {kInterval, kValue, kValue}},
    {"IDY", {kValue, kInterval, kValue}},      {"IDZ", {kValue, kValue, kInterval}},
    {"IDXDY", {kInterval, kInterval, kValue}}, {"IDXDZ", {kInterval, kValue, kInterval}},
    {"IDYDZ", {kValue, kInterval, kInterval}}, {"IDXDYDZ", {kInterval, kInterval, kInterval}},
};

double valueOf(const Line& line, Of of, int node) {
  const std::vector<double>* values[] = {&line.p, &line.dp, &line.d2p, &line.interval};
  return values[of]->at(static_cast<std::size_t>(node));
}

struct Result {
  double bound;
  std::vector<double> worstPerDirection;  // the largest |residual| of each direction's collocation group
};

// Fills every array element the walk reads from the product of the lines'
// polynomials (degrees per direction), evaluates, and returns the bound and
// the largest residual per direction.
Result residualsFor(const Case& setup, const int degrees[3]) {
  ModelRun run(setup);
  Line lines[3];
  for (Axis d : kx3d::kAxes) lines[index(d)] = lineAlong(run.model().domain(d), ofDegree(degrees[index(d)]));
  double largest = 0.0;
  std::set<const KX_VarParamProp*> filled;  // a leaf stands in many rows: filled once
  for (const kxhost::EquationRecord& r : run.records())
    for (KX_VarParamProp* leaf : r.nonzeros) {
      if (!filled.insert(leaf).second) continue;
      const std::optional<testing_text::Call> call = testing_text::callOf(leaf->FullName());
      const std::optional<std::vector<int>> at = call ? testing_text::indicesOf(call->args) : std::nullopt;
      if (!at || at->size() != 3) continue;  // an element length
      const std::array<Of, 3>& of = kArrays.at(call->name);
      double value = 1.0;
      for (int n = 0; n < 3; ++n) value *= valueOf(lines[n], of[n], (*at)[n]);
      leaf->SetValue(KX_Value(value, 0, 0, 0));
      if (call->name == "VALUE" || call->name[0] == 'I') largest = std::max(largest, std::abs(value));
    }
  run.session().evaluate();
  Result result{5 * kWeightError * largest + 1e-12, {0.0, 0.0, 0.0}};
  const auto& records = run.records();
  for (std::size_t row = 0; row < records.size(); ++row) {
    const int statement = statementOf(records[row]);
    const double residual = std::abs(run.session().residuals()[row]);
    if (statement <= 12) {
      EXPECT_EQ(residual, 0.0) << records[row].name;  // a start value
      continue;
    }
    const int g = records[row].group - run.groupBase();
    double& worst = result.worstPerDirection[(g - KX_DISTRIBUTION3D::kStartGroups - 1) % 3];
    worst = std::max(worst, residual);
  }
  return result;
}

int degreeOf(const std::string& method) { return method.back() - '0'; }

class CollocationExactness : public ::testing::TestWithParam<int> {};

TEST_P(CollocationExactness, RowsVanishAtTheMethodsDegreeAndNotAbove) {
  const char* const rotations[3][3] = {
      {"OCFE2", "OCFE3", "OCFE4"}, {"OCFE3", "OCFE4", "OCFE2"}, {"OCFE4", "OCFE2", "OCFE3"}};
  const auto& methods = rotations[GetParam()];
  Case setup;
  for (int n = 0; n < 3; ++n) setup.axes[n] = collocation(methods[n], n == 1 ? 1 : 2, 2);
  setup.integrals = kAllIntegrals;
  int degrees[3];
  for (int n = 0; n < 3; ++n) degrees[n] = degreeOf(methods[n]);

  const Result exact = residualsFor(setup, degrees);
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(methods[n]);
    EXPECT_GT(exact.worstPerDirection[n], 0.0);  // the direction has rows
    EXPECT_LE(exact.worstPerDirection[n], exact.bound);
  }
  for (int raised = 0; raised < 3; ++raised) {
    SCOPED_TRACE(std::string(methods[raised]) + " one degree above");
    int above[3] = {degrees[0], degrees[1], degrees[2]};
    ++above[raised];
    const Result inexact = residualsFor(setup, above);
    EXPECT_GT(inexact.worstPerDirection[raised], 10 * inexact.bound);
  }
}

INSTANTIATE_TEST_SUITE_P(Rotations, CollocationExactness, ::testing::Values(0, 1, 2));

}  // namespace collocation_exactness_test
