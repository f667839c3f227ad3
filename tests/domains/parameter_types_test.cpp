// The domain parameter types: defaults, lower bounds, valid method names and
// physical quantities, each built once and shared by all instances.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domains/parameter_types.h"
#include "frame/templates.h"

namespace parameter_types_test {

// What each type gives; host: the id of its host base.
template <class T>
struct Expected;
// The method type needs only its host id here, because its default and valid values are checked by
// name in the MethodParameter tests below.
template <>
struct Expected<KX_DISCRETIZATIONMETHODPARAM> {
  static const char* host() { return KX_STRINGPARAMETER::KX_ContainerId(); }
};
template <>
struct Expected<KX_NUMSECTIONSPARAM> {
  // DefaultAndLowerBound compares the shared default value and lower bound against these; for
  // NUMSECTIONS both are 1, so the default sits exactly on the bound.
  static constexpr int value = 1, lower = 1;
  static const char* host() { return KX_INTEGERPARAMETER::KX_ContainerId(); }
};
template <>
struct Expected<KX_POLYPOINTSPARAM> {
  static constexpr int value = 0, lower = 0;
  static const char* host() { return KX_INTEGERPARAMETER::KX_ContainerId(); }
};
template <>
struct Expected<KX_LENGTHPARAMETER> {
  // Compared with EXPECT_STREQ, so only the characters have to match the text the parameter holds,
  // not the pointer.
  static constexpr const char* quantity = "Length";
  static const char* host() { return KX_REALPARAMETER::KX_ContainerId(); }
};
template <>
struct Expected<KX_ANGLEPARAMETER> {
  static constexpr const char* quantity = "Angle";
  static const char* host() { return KX_REALPARAMETER::KX_ContainerId(); }
};

// Deleter for std::unique_ptr, so that instances made by a holder are given back through Release
// rather than deleted directly.
struct Release {
  void operator()(KX_Containable* object) const { object->Release(); }
};

// ------------------------------------------------------------ every type

template <class T>
class ParameterType : public testing::Test {};
using AllTypes = testing::Types<KX_DISCRETIZATIONMETHODPARAM, KX_NUMSECTIONSPARAM, KX_POLYPOINTSPARAM,
                                KX_LENGTHPARAMETER, KX_ANGLEPARAMETER>;
// Each ParameterType test runs once for each of the five types in AllTypes.
TYPED_TEST_SUITE(ParameterType, AllTypes);

// Only the flag initialises the attributes.
TYPED_TEST(ParameterType, FlagInitialisesTheAttributes) {
  // Constructed with false, the attributes stay uninitialised; the default constructor initialises
  // them.
  TypeParam cleared(false);
  EXPECT_FALSE(cleared.SystemAttributesInitialized());
  TypeParam set;
  EXPECT_TRUE(set.SystemAttributesInitialized());
}

// The holder instances live in the library, so that including the parameter
// types alone is enough for the default instance to be allocated and freed by
// the library's own operators.
TYPED_TEST(ParameterType, HolderMakesAnInitialisedDefaultInstance) {
  KX_Virtual<TypeParam> holder;
  // Owning the instance here means Release runs when the test ends, even if an ASSERT below
  // returns early.
  std::unique_ptr<KX_Type, Release> made(holder.NewDefaultVirtual());
  auto* parameter = dynamic_cast<TypeParam*>(made.get());
  ASSERT_NE(parameter, nullptr);
  EXPECT_TRUE(parameter->SystemAttributesInitialized());
  // A fresh default instance starts with a reference count of 0, so the Release in made's deleter
  // is its only release.
  EXPECT_EQ(parameter->RefCount(), 0u);
}

TYPED_TEST(ParameterType, DereferencesToItself) {
  TypeParam parameter;
  // The dereference operator yields the object itself, so its address equals the parameter's own
  // address.
  EXPECT_EQ(&*parameter, &parameter);
}

TYPED_TEST(ParameterType, HoldersNameTheHostBase) {
  // Both kinds of holder must name the same host base id, taken from the Expected entry for the
  // type.
  EXPECT_STREQ(KX_Virtual<TypeParam>().VirtualBaseType(), Expected<TypeParam>::host());
  EXPECT_STREQ(KX_External<TypeParam>().ExternalTypeName(), Expected<TypeParam>::host());
}

// ------------------------------------------------------ integer parameters

template <class T>
class IntegerParameter : public testing::Test {};
using IntegerTypes = testing::Types<KX_NUMSECTIONSPARAM, KX_POLYPOINTSPARAM>;
TYPED_TEST_SUITE(IntegerParameter, IntegerTypes);

TYPED_TEST(IntegerParameter, DefaultAndLowerBound) {
  using E = Expected<TypeParam>;
  TypeParam a, b;
  // These pointers are compared with b's below: equal addresses show that each default is built
  // once and shared by every instance.
  const KX_Value* value = a.KX_DefaultVALUE();
  const KX_Value* lower = a.KX_DefaultLOWER();
  ASSERT_NE(value, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(value->kind(), KX_Value::Kind::Integer);
  EXPECT_EQ(value->integer(), E::value);
  EXPECT_EQ(value->attributes(), 0u);
  EXPECT_EQ(lower->kind(), KX_Value::Kind::Integer);
  EXPECT_EQ(lower->integer(), E::lower);
  EXPECT_EQ(lower->attributes(), 0u);
  // For NUMSECTIONS both numbers are 1, so only the addresses can tell the value and the bound
  // apart.
  EXPECT_NE(value, lower) << "each operation has its own value";
  EXPECT_EQ(b.KX_DefaultVALUE(), value);
  EXPECT_EQ(b.KX_DefaultLOWER(), lower);

  EXPECT_EQ(a.v(), E::value);
  ASSERT_TRUE(a.HasLowerBound());
  EXPECT_EQ(a.LowerBound(), E::lower);
  // Integer parameters have a lower bound only, with no upper bound and no set of valid values.
  EXPECT_FALSE(a.HasUpperBound());
  EXPECT_EQ(a.ValidValues(), nullptr);
}

// --------------------------------------------------------- real parameters

template <class T>
class RealParameter : public testing::Test {};
using RealTypes = testing::Types<KX_LENGTHPARAMETER, KX_ANGLEPARAMETER>;
TYPED_TEST_SUITE(RealParameter, RealTypes);

TYPED_TEST(RealParameter, PhysicalQuantity) {
  TypeParam a, b;
  const KX_Value* quantity = a.KX_DefaultPHYSICALQUANTITY();
  ASSERT_NE(quantity, nullptr);
  EXPECT_EQ(quantity->kind(), KX_Value::Kind::Text);
  EXPECT_STREQ(quantity->text(), Expected<TypeParam>::quantity);
  EXPECT_EQ(quantity->attributes(), 0u);
  // Equal addresses show that the quantity text is shared, not rebuilt for each instance.
  EXPECT_EQ(b.KX_DefaultPHYSICALQUANTITY(), quantity);
  EXPECT_STREQ(a.PhysicalQuantity(), Expected<TypeParam>::quantity);
}

TYPED_TEST(RealParameter, QuantityColumnAndRowAreZeroWhateverTheValue) {
  TypeParam parameter;
  // Zero, a positive value and a very large negative one all have to leave the column and row at
  // 0.
  for (double x : {0.0, 3.5, -1e300}) {
    parameter.SetValue(KX_Value(x, 0, 0, 0));
    EXPECT_EQ(parameter.KX_PQCol(), 0) << x;
    EXPECT_EQ(parameter.KX_PQRow(), 0) << x;
  }
}

// --------------------------------------------------------- method parameter

TEST(MethodParameter, DefaultsToBfd1) {
  KX_DISCRETIZATIONMETHODPARAM method;
  const KX_Value* value = method.KX_DefaultVALUE();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->kind(), KX_Value::Kind::Text);
  // The default is also the first name in the valid set checked below.
  EXPECT_STREQ(value->text(), "BFD1");
  EXPECT_EQ(value->attributes(), 0u);
  EXPECT_STREQ(method.v(), "BFD1");
}

TEST(MethodParameter, ValidValuesAreTheTenMethodsSharedByAll) {
  KX_DISCRETIZATIONMETHODPARAM a, b;
  const KX_Value* valid = a.KX_DefaultVALID();
  ASSERT_NE(valid, nullptr);
  EXPECT_EQ(b.KX_DefaultVALID(), valid);
  EXPECT_EQ(valid->kind(), KX_Value::Kind::Set);
  EXPECT_EQ(valid->attributes(), 0u);
  // Vector equality compares element by element, so the set has to give the names in exactly this
  // order.
  const std::vector<std::string> names = {"BFD1", "BFD2", "CFD2", "CFD4", "FFD1",
                                          "FFD2", "OCFE2", "OCFE3", "OCFE4", "UBFD4"};
  EXPECT_TRUE(valid->set().IsStringSet());
  EXPECT_EQ(valid->set().Strings(), names);
  // The accessor must expose the same ten names as the VALID value's set.
  ASSERT_NE(a.ValidValues(), nullptr);
  EXPECT_EQ(a.ValidValues()->Strings(), names);
}

}  // namespace parameter_types_test
