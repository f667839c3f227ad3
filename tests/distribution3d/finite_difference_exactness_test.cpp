// Polynomial exactness of the finite-difference groups in three dimensions, on
// the grids the domains place: VALUE is a product p(x) q(y) r(z) of
// polynomials of each direction's method degree, the derivative arrays hold
// its exact partial derivatives and the integral arrays its exact integrals
// over the interval, area or volume cell that ends at their node (zero on the
// faces where an integral starts). Then every residual, the start values'
// included, vanishes up to rounding.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/polynomial.h"

namespace finite_difference_exactness_test {

using testing_distribution3d::Axis;
using testing_distribution3d::Case;
using testing_distribution3d::Direction;
using testing_distribution3d::index;
using testing_distribution3d::ModelRun;

using testing_polynomial::Polynomial;

struct Method {
  const char* name;
  int degree;
};

const Method kMethods[] = {{"BFD1", 1}, {"BFD2", 2}, {"FFD1", 1}, {"FFD2", 2}, {"CFD2", 2}, {"CFD4", 4}, {"UBFD4", 4}};

// A polynomial of the degree, different along each direction.
Polynomial ofDegree(int degree, Axis d) {
  const double coefficients[3][5] = {
      {0.3, -1.1, 0.7, 0.45, -0.25}, {1.2, 0.4, -0.9, 0.2, 0.35}, {-0.6, 0.8, 0.5, -0.3, 0.15}};
  const double* c = coefficients[index(d)];
  return Polynomial{std::vector<double>(c, c + degree + 1)};
}

// What an array holds along one direction, as a factor of the product.
enum class Part { Value, First, Second, Interval };

// Along one direction, at each node: the polynomial, its derivatives, and its
// integral over the interval that ends there (0 at node 0).
struct Profile {
  std::vector<double> parts[4];  // by Part
  double at(Part part, int node) const { return parts[static_cast<int>(part)][static_cast<std::size_t>(node)]; }
  int end() const { return static_cast<int>(parts[0].size()) - 1; }
};

Profile profile(KX_DOMAIN& domain, const Polynomial& p) {
  const Polynomial dp = p.derivative(), d2p = dp.derivative(), integral = p.antiderivative();
  Profile out;
  auto coordinate = [&domain](int n) { return (*domain.VALUE)(n).v(); };
  for (int n = 0; n <= domain.ENDNODE.v(); ++n) {
    const double x = coordinate(n);
    const double values[] = {p.at(x), dp.at(x), d2p.at(x),
                             n == 0 ? 0.0 : integral.at(x) - integral.at(coordinate(n - 1))};
    for (int part = 0; part < 4; ++part) out.parts[part].push_back(values[part]);
  }
  return out;
}

struct ExactnessCase {
  std::array<int, 3> methods;  // into kMethods, along x, y, z
  int sections;
};

std::string nameOf(const ExactnessCase& c) {
  std::string name;
  for (int m : c.methods) name += std::string(kMethods[m].name) + "_";
  return name + "sections_" + std::to_string(c.sections);
}

void PrintTo(const ExactnessCase& c, std::ostream* out) { *out << nameOf(c); }

class FiniteDifferenceExactness : public ::testing::TestWithParam<ExactnessCase> {};

TEST_P(FiniteDifferenceExactness, EveryResidualVanishes) {
  Case setup;
  for (Axis d : kx3d::kAxes)
    setup.axes[index(d)] = Direction{kMethods[GetParam().methods[index(d)]].name, GetParam().sections, 2};
  setup.integrals = "idx,idy,idz,idxdy,idxdz,idydz,idxdydz";
  ModelRun run(setup);
  KX_DISTRIBUTION3D& model = run.model();

  std::array<Profile, 3> along;
  for (Axis d : kx3d::kAxes)
    along[index(d)] = profile(model.domain(d), ofDegree(kMethods[GetParam().methods[index(d)]].degree, d));
  // Each array at (x, y, z) is the product of one part per direction: VALUE
  // the values, a derivative along d its derivative there, an integral the
  // interval integral along each direction it integrates.
  auto set = [&along](KX_VarParamProp& variable, const int at[3], const std::array<Part, 3>& parts) {
    double product = 1.0;
    for (int e = 0; e < 3; ++e) product *= along[e].at(parts[e], at[e]);
    variable.SetValue(KX_Value(product, 0, 0, 0));
  };
  auto partsWith = [](Part part, auto along) {
    std::array<Part, 3> parts;
    for (Axis e : kx3d::kAxes) parts[index(e)] = along(e) ? part : Part::Value;
    return parts;
  };
  for (int x = 0; x <= along[0].end(); ++x)
    for (int y = 0; y <= along[1].end(); ++y)
      for (int z = 0; z <= along[2].end(); ++z) {
        const int at[3] = {x, y, z};
        set((*model.VALUE)(x, y, z), at, {Part::Value, Part::Value, Part::Value});
        for (Axis d : kx3d::kAxes) {
          auto isD = [d](Axis e) { return e == d; };
          set(model.firstDerivative(d)(x, y, z), at, partsWith(Part::First, isD));
          set(model.secondDerivative(d)(x, y, z), at, partsWith(Part::Second, isD));
        }
        for (kx3d::Integral k : kx3d::kIntegrals)
          set(model.integral(k)(x, y, z), at,
              partsWith(Part::Interval, [k](Axis e) { return kx3d::integrates(k, e); }));
      }
  run.session().evaluate();

  const auto& records = run.records();
  const std::vector<double>& residuals = run.session().residuals();
  ASSERT_EQ(residuals.size(), records.size());
  std::set<int> groupsMet;
  for (std::size_t row = 0; row < records.size(); ++row) {
    EXPECT_NEAR(residuals[row], 0.0, 1e-10) << records[row].name << " row " << row;
    groupsMet.insert(testing_distribution3d::groupOfStatement(testing_distribution3d::statementOf(records[row])));
  }
  // Every group of the three directions' methods wrote rows.
  for (Axis d : kx3d::kAxes) EXPECT_TRUE(groupsMet.count(8 + 3 * GetParam().methods[index(d)] + index(d)));
}

// Every method along every direction, each beside two others, on one section
// and on two.
std::vector<ExactnessCase> exactnessCases() {
  std::vector<ExactnessCase> cases;
  for (int sections : {1, 2})
    for (int m = 0; m < 7; ++m) cases.push_back({{m, (m + 3) % 7, (m + 5) % 7}, sections});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Methods, FiniteDifferenceExactness, ::testing::ValuesIn(exactnessCases()),
                         [](const ::testing::TestParamInfo<ExactnessCase>& info) { return nameOf(info.param); });

}  // namespace finite_difference_exactness_test
