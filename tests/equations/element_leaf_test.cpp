// The equation engine's leaf for an array element: residuals and the
// Jacobian read its value from the array's value store, set-up and pattern
// see the element itself, and a walk that reaches a missing element creates
// it.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "equations/expression.h"
#include "frame/templates.h"
#include "host/parameters.h"

namespace element_leaf_test {

using Line = KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>;

void set(KX_VarParamProp& variable, double value) { variable.SetValue(KX_Value(value, 0, 0, 0)); }

TEST(ElementLeaf, ReadsTheStoreAndShowsTheElementToSetUpAndPattern) {
  Line line;
  set(line(0), 3.0);
  // A missing element is created where a walk reaches it, with its default.
  auto missing = kx::element(line, 4);
  EXPECT_EQ(missing.evaluate(), 0.0);
  EXPECT_EQ(line.SlotCount(), 2u);

  auto leaf = kx::element(line, 0);
  struct Emitted {
    const KX_VarParamProp* object = nullptr;
    void op(int) {}
    void integer(int) {}
    void real(double) {}
    void leaf(KX_VarParamProp& leaf) { object = &leaf; }
  } emitted;
  leaf.emit(emitted);
  EXPECT_EQ(emitted.object, &line(0));
  EXPECT_EQ(leaf.evaluate(), 3.0);
  set(line(0), -3.0);
  EXPECT_EQ(leaf.evaluate(), -3.0) << "a value changed between two evaluations is seen";
  EXPECT_EQ((kx::element(line, 5) * kx::element(line, 0)).evaluate(), -0.0);
  EXPECT_EQ(line.SlotCount(), 3u);
  EXPECT_EQ(kx::element(line, INT_MAX + 1LL).evaluate(), 0.0) << "names index value -2147483648";
  EXPECT_EQ(line.IndexValues(0).Integers().front(), INT_MIN);

  // The Jacobian passes each leaf its derivative in tree order.
  std::vector<double> derivatives;
  auto emit = [&](double d) { derivatives.push_back(d); };
  set(line(4), 2.0);
  (kx::element(line, 4) * kx::element(line, 0)).differentiate(1.0, emit);
  EXPECT_EQ(derivatives, (std::vector<double>{-3.0, 2.0}));
}

}  // namespace element_leaf_test
