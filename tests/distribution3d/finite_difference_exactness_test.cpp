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
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using testing_distribution3d::Axis;
using testing_distribution3d::Case;
using testing_distribution3d::Direction;
using testing_distribution3d::index;
using testing_distribution3d::ModelRun;

struct Polynomial {
  std::vector<double> c;  // c[i] x^i
  double at(double x) const {
    double y = 0.0;
    for (std::size_t i = c.size(); i-- > 0;) y = y * x + c[i];
    return y;
  }
  Polynomial derivative() const {
    Polynomial d;
    for (std::size_t i = 1; i < c.size(); ++i) d.c.push_back(c[i] * static_cast<double>(i));
    return d;
  }
  Polynomial antiderivative() const {
    Polynomial a{{0.0}};
    for (std::size_t i = 0; i < c.size(); ++i) a.c.push_back(c[i] / static_cast<double>(i + 1));
    return a;
  }
};

struct Method {
  const char* name;
  int degree;
};

const Method kMethods[] = {{"BFD1", 1}, {"BFD2", 2}, {"FFD1", 1}, {"FFD2", 2},
                           {"CFD2", 2}, {"CFD4", 4}, {"UBFD4", 4}};

// A polynomial of the degree, different along each direction.
Polynomial ofDegree(int degree, Axis d) {
  const double coefficients[3][5] = {
      {0.3, -1.1, 0.7, 0.45, -0.25}, {1.2, 0.4, -0.9, 0.2, 0.35}, {-0.6, 0.8, 0.5, -0.3, 0.15}};
  const double* c = coefficients[index(d)];
  return Polynomial{std::vector<double>(c, c + degree + 1)};
}

// Along one direction: at each node the polynomial and its derivatives, and
// the integral over the interval that ends there (0 at node 0).
struct Profile {
  std::vector<double> value, first, second, interval;
};

Profile profile(KX_DOMAIN& domain, const Polynomial& p) {
  const Polynomial dp = p.derivative(), d2p = dp.derivative(), integral = p.antiderivative();
  Profile out;
  const int end = domain.ENDNODE.v();
  for (int n = 0; n <= end; ++n) {
    const double x = (*domain.VALUE)(n).v();
    out.value.push_back(p.at(x));
    out.first.push_back(dp.at(x));
    out.second.push_back(d2p.at(x));
    out.interval.push_back(n == 0 ? 0.0 : integral.at(x) - integral.at((*domain.VALUE)(n - 1).v()));
  }
  return out;
}

struct ExactnessCase {
  std::array<int, 3> methods;  // into kMethods, along x, y, z
  int sections;
};

class FiniteDifferenceExactness : public ::testing::TestWithParam<ExactnessCase> {};

TEST_P(FiniteDifferenceExactness, EveryResidualVanishes) {
  Case setup;
  for (Axis d : kx3d::kAxes) setup.axes[index(d)] = Direction{kMethods[GetParam().methods[index(d)]].name, GetParam().sections, 2};
  setup.integrals = "idx,idy,idz,idxdy,idxdz,idydz,idxdydz";
  ModelRun run(setup);
  KX_DISTRIBUTION3D& model = run.model();

  std::array<Profile, 3> along;
  for (Axis d : kx3d::kAxes)
    along[index(d)] = profile(model.domain(d), ofDegree(kMethods[GetParam().methods[index(d)]].degree, d));
  const Profile &px = along[0], &py = along[1], &pz = along[2];

  auto set = [](KX_VarParamProp& variable, double v) { variable.SetValue(KX_Value(v, 0, 0, 0)); };
  for (std::size_t i = 0; i < px.value.size(); ++i)
    for (std::size_t j = 0; j < py.value.size(); ++j)
      for (std::size_t k = 0; k < pz.value.size(); ++k) {
        const int x = static_cast<int>(i), y = static_cast<int>(j), z = static_cast<int>(k);
        set((*model.VALUE)(x, y, z), px.value[i] * py.value[j] * pz.value[k]);
        set(model.DDX(x, y, z), px.first[i] * py.value[j] * pz.value[k]);
        set(model.DDY(x, y, z), px.value[i] * py.first[j] * pz.value[k]);
        set(model.DDZ(x, y, z), px.value[i] * py.value[j] * pz.first[k]);
        set(model.D2DX2(x, y, z), px.second[i] * py.value[j] * pz.value[k]);
        set(model.D2DY2(x, y, z), px.value[i] * py.second[j] * pz.value[k]);
        set(model.D2DZ2(x, y, z), px.value[i] * py.value[j] * pz.second[k]);
        set(model.IDX(x, y, z), px.interval[i] * py.value[j] * pz.value[k]);
        set(model.IDY(x, y, z), px.value[i] * py.interval[j] * pz.value[k]);
        set(model.IDZ(x, y, z), px.value[i] * py.value[j] * pz.interval[k]);
        set(model.IDXDY(x, y, z), px.interval[i] * py.interval[j] * pz.value[k]);
        set(model.IDXDZ(x, y, z), px.interval[i] * py.value[j] * pz.interval[k]);
        set(model.IDYDZ(x, y, z), px.value[i] * py.interval[j] * pz.interval[k]);
        set(model.IDXDYDZ(x, y, z), px.interval[i] * py.interval[j] * pz.interval[k]);
      }
  run.session().evaluate();

  const auto& records = run.records();
  const std::vector<double>& residuals = run.session().residuals();
  ASSERT_EQ(residuals.size(), records.size());
  std::array<bool, 29> groupsMet{};
  for (std::size_t row = 0; row < records.size(); ++row) {
    EXPECT_NEAR(residuals[row], 0.0, 1e-10) << records[row].name << " row " << row;
    groupsMet[testing_distribution3d::groupOfStatement(std::stoi(records[row].name.substr(6)))] = true;
  }
  // Every group of the three directions' methods wrote rows.
  for (Axis d : kx3d::kAxes) EXPECT_TRUE(groupsMet[8 + 3 * GetParam().methods[index(d)] + index(d)]);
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
                         [](const ::testing::TestParamInfo<ExactnessCase>& info) {
                           std::string name;
                           for (int m : info.param.methods) name += std::string(kMethods[m].name) + "_";
                           return name + "sections_" + std::to_string(info.param.sections);
                         });

}  // namespace
