// What the host sees of the two-dimensional distribution: its properties in
// registration order, its type id, copies, and the sets its arrays are
// dimensioned over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixture.h"
#include "host/equations.h"
#include "support/properties.h"

namespace model_test {

using testing_distribution2d::library;
using testing_distribution2d::ModelRun;

// Deleter for Owned: the object is handed back through its own Release() rather than deleted, so
// every model the library creates goes back through the call the containable provides.
struct Release {
  void operator()(KX_Containable* object) const { object->Release(); }
};
using Owned = std::unique_ptr<KX_DISTRIBUTION2D, Release>;

// Creates the model through the library by its type name; when the created object is not a
// KX_DISTRIBUTION2D, the dynamic_cast yields null and the Owned holds null.
Owned newModel() { return Owned(dynamic_cast<KX_DISTRIBUTION2D*>(library().createInstance("DISTRIBUTION2D"))); }

// ------------------------------------------------------------- properties

using testing_properties::plain;
using testing_properties::Property;

// One entry per registered property, 33 in all, each array after its index sets; D2DY2 has a
// single set of its own because its second dimension is the y domain's INTERIOR (see the
// Dimensions test). INPUTSIGNAL and OUTPUTSIGNAL are written out in full instead of through
// plain().
const std::vector<Property> kProperties = {
    plain("XDOMAIN"),
    plain("YDOMAIN"),
    plain("KX_VALUE_SET1"),
    plain("KX_VALUE_SET2"),
    plain("VALUE", "Variable value at a node point"),
    plain("USERNOTES"),
    {"INPUTSIGNAL", nullptr, 4, false},
    {"OUTPUTSIGNAL", nullptr, 8, false},
    plain("HIGHESTORDERXDERIVATIVE"),
    plain("HIGHESTORDERYDERIVATIVE"),
    plain("HIGHESTORDERXDERIVATIVEUSED"),
    plain("HIGHESTORDERYDERIVATIVEUSED"),
    plain("INTEGRALS", "Integrals to be calculated. Valid values: idx, idy, idxdy"),
    plain("KX_DDX_SET1"),
    plain("KX_DDX_SET2"),
    plain("DDX", "1st-order partial deriv wrt x"),
    plain("KX_DDY_SET1"),
    plain("KX_DDY_SET2"),
    plain("DDY", "1st-order partial deriv wrt y"),
    plain("KX_D2DX2_SET1"),
    plain("KX_D2DX2_SET2"),
    plain("D2DX2", "2nd-order partial deriv wrt x"),
    plain("KX_D2DY2_SET1"),
    plain("D2DY2", "2nd-order partial deriv wrt y"),
    plain("KX_IDX_SET1"),
    plain("KX_IDX_SET2"),
    plain("IDX", "integral of distributed variable wrt x"),
    plain("KX_IDY_SET1"),
    plain("KX_IDY_SET2"),
    plain("IDY", "integral of distributed variable wrt y"),
    plain("KX_IDXDY_SET1"),
    plain("KX_IDXDY_SET2"),
    plain("IDXDY", "integral of distributed variable wrt x and y"),
};

// The members in registration order: index sets before their arrays,
// although declared after them.
std::vector<const KX_Containable*> membersInRegistrationOrder(const KX_DISTRIBUTION2D& m) {
  // Must match kProperties entry for entry; the pointers are the model's own members, so the check
  // below proves each registered property is that very member, not merely one with the same name.
  return {&m.XDOMAIN,       &m.YDOMAIN,       &m.KX_VALUE_SET1, &m.KX_VALUE_SET2,
          &m.VALUE,         &m.USERNOTES,     &m.INPUTSIGNAL,   &m.OUTPUTSIGNAL,
          &m.HIGHESTORDERXDERIVATIVE, &m.HIGHESTORDERYDERIVATIVE, &m.HIGHESTORDERXDERIVATIVEUSED,
          &m.HIGHESTORDERYDERIVATIVEUSED, &m.INTEGRALS, &m.KX_DDX_SET1, &m.KX_DDX_SET2, &m.DDX,
          &m.KX_DDY_SET1,   &m.KX_DDY_SET2,   &m.DDY,           &m.KX_D2DX2_SET1,
          &m.KX_D2DX2_SET2, &m.D2DX2,         &m.KX_D2DY2_SET1, &m.D2DY2,
          &m.KX_IDX_SET1,   &m.KX_IDX_SET2,   &m.IDX,           &m.KX_IDY_SET1,
          &m.KX_IDY_SET2,   &m.IDY,           &m.KX_IDXDY_SET1, &m.KX_IDXDY_SET2,
          &m.IDXDY};
}

// Names, descriptions and directions are checked by the shared helper; the loop then checks
// identity by address and streams the expected name when an entry differs.
void expectRegisteredProperties(const KX_DISTRIBUTION2D& m) {
  testing_properties::expectProperties(m, kProperties);
  const std::vector<const KX_Containable*> members = membersInRegistrationOrder(m);
  // Stops the test before the loop indexes members, if the two tables have drifted apart in
  // length.
  ASSERT_EQ(members.size(), kProperties.size());
  for (int i = 0; i < m.PropertyCount(); ++i)
    EXPECT_EQ(m.Property(i), members[static_cast<std::size_t>(i)]) << kProperties[static_cast<std::size_t>(i)].name;
}

TEST(Registration, ThePropertiesInOrderWithDescriptionsAndDirections) {
  // A model from the library's factory, not constructed directly, so registration through
  // createInstance is covered too.
  expectRegisteredProperties(*newModel());
}

TEST(Registration, OnlyWithTheFlagSet) {
  // With the flag false the constructor registers nothing; the default-constructed model below
  // must still register the full list.
  KX_DISTRIBUTION2D unregistered(false);
  EXPECT_EQ(unregistered.PropertyCount(), 0);
  KX_DISTRIBUTION2D registered;
  expectRegisteredProperties(registered);
}

// ---------------------------------------------------------------- type id

TEST(TypeId, IsTheModelsOwnIgnoringCaseOnly) {
  // The tab between name and version is significant: only case may differ, so a space instead of
  // the tab, a missing version, a neighbouring model's id, the ids of KX_ModelType and
  // KX_Container, and the empty string must all fail.
  const char* const id = "Model DISTRIBUTION2D\tV7.0";
  Owned model = newModel();
  // The static container id and the instance's default description are expected to be the same
  // string.
  EXPECT_STREQ(KX_DISTRIBUTION2D::KX_ContainerId(), id);
  EXPECT_STREQ(model->KX_DefaultDESCRIPTION(), id);
  struct Case {
    std::string id;
    bool derives;
  };
  for (const Case& c : std::vector<Case>{{id, true},
                                         {"model distribution2d\tv7.0", true},
                                         {"MODEL Distribution2D\tV7.0", true},
                                         {"Model DISTRIBUTION2D", false},
                                         {"Model DISTRIBUTION2D V7.0", false},
                                         {"Model DISTRIBUTION1D\tV7.0", false},
                                         {"Model DISTRIBUTION3D\tV7.0", false},
                                         {"Model DOMAIN\tV7.0", false},
                                         {KX_ModelType::KX_ContainerId(), false},
                                         {KX_Container::KX_ContainerId(), false},
                                         {"", false}})
    EXPECT_EQ(model->ContainerDerivesFrom(c.id.c_str()), c.derives) << c.id;
}

TEST(TypeId, NamesTheModelInItsReferenceAndHolder) {
  KX_External<KX_DISTRIBUTION2D> reference;
  KX_Virtual<KX_DISTRIBUTION2D> holder;
  EXPECT_STREQ(reference.ExternalTypeName(), KX_DISTRIBUTION2D::KX_ContainerId());
  EXPECT_STREQ(holder.VirtualBaseType(), KX_DISTRIBUTION2D::KX_ContainerId());

  // The holder's default instance has its properties and no reference.
  Owned fresh(dynamic_cast<KX_DISTRIBUTION2D*>(holder.NewDefaultVirtual()));
  // ASSERT so the checks below never dereference a null default instance.
  ASSERT_NE(fresh, nullptr);
  // A count of 0 means no reference holds the new instance; Owned releases it at the end of the
  // test.
  EXPECT_EQ(fresh->RefCount(), 0u);
  EXPECT_EQ(fresh->PropertyCount(), static_cast<int>(kProperties.size()));

  Owned model = newModel();
  // After Resolve, dereferencing the reference must give back the very model passed in, not a
  // copy.
  reference.Resolve(model.get());
  EXPECT_EQ(&*reference, model.get());
}

// ------------------------------------------------------------------- copy

TEST(Copy, TakesTheValuesReferencesAndIntegersAndKeepsItsOwnProperties) {
  // Clears equations registered by earlier tests so the group numbers and counts seen here come
  // from this run alone.
  kxhost::EquationRegistry::instance().reset();
  ModelRun run({{"INTEGRALS", "idy"}, {"XDOMAIN.NUMSECTIONS", "2"}});
  run.settle();
  KX_DISTRIBUTION2D& source = run.model();
  // The static last-group value is set before SetUpEquations; the copy is then expected to carry a
  // group base of 7.
  KX_ModelType::m_stLastGroup = 7;
  // A negative result is treated as a failed setup and stops the test.
  ASSERT_GE(source.SetUpEquations(), 0);

  Owned target = newModel();
  *target = source;
  EXPECT_EQ(target->GroupBase(), 7);
  EXPECT_EQ(target->LocalEqnCount(), source.LocalEqnCount());
  EXPECT_EQ(target->LocalNonZeroCount(), source.LocalNonZeroCount());
  // The domains are copied as references: the target points at the run's own XDOMAIN and YDOMAIN
  // objects.
  EXPECT_EQ(&*target->XDOMAIN, &run.X());
  EXPECT_EQ(&*target->YDOMAIN, &run.Y());
  EXPECT_TRUE(target->KX_VALUE_SET1.v() == source.KX_VALUE_SET1.v());
  EXPECT_TRUE(target->KX_IDY_SET1.v() == source.KX_IDY_SET1.v());
  EXPECT_TRUE(target->INTEGRALS.v() == source.INTEGRALS.v());
  // Assignment must not replace the target's registration: its properties still point at its own
  // members.
  expectRegisteredProperties(*target);
  // Restores the static and the registry so later tests start from group 0 and an empty registry.
  KX_ModelType::m_stLastGroup = 0;
  kxhost::EquationRegistry::instance().reset();
}

// ------------------------------------------------------------- dimensions

TEST(Dimensions, EachArrayIsBoundToItsSetsAndD2DY2ToTheYDomainsInterior) {
  ModelRun run;
  KX_DISTRIBUTION2D& m = run.model();
  struct Binding {
    const char* array;
    const KX_Matrix& matrix;
    const KX_Set* first;
    const KX_Set* second;
  };
  // Each array with the two sets it is expected to be declared over; D2DY2's second set is the y
  // domain's INTERIOR.
  const Binding bindings[] = {
      {"VALUE", *m.VALUE, &m.KX_VALUE_SET1, &m.KX_VALUE_SET2},
      {"DDX", m.DDX, &m.KX_DDX_SET1, &m.KX_DDX_SET2},
      {"DDY", m.DDY, &m.KX_DDY_SET1, &m.KX_DDY_SET2},
      {"D2DX2", m.D2DX2, &m.KX_D2DX2_SET1, &m.KX_D2DX2_SET2},
      {"D2DY2", m.D2DY2, &m.KX_D2DY2_SET1, &run.Y().INTERIOR},
      {"IDX", m.IDX, &m.KX_IDX_SET1, &m.KX_IDX_SET2},
      {"IDY", m.IDY, &m.KX_IDY_SET1, &m.KX_IDY_SET2},
      {"IDXDY", m.IDXDY, &m.KX_IDXDY_SET1, &m.KX_IDXDY_SET2},
  };
  for (const Binding& b : bindings) {
    // Every array is two-dimensional, and DeclaredSet is compared by address, so the set must be
    // the member itself.
    EXPECT_EQ(b.matrix.Dimensions(), 2) << b.array;
    EXPECT_EQ(b.matrix.DeclaredSet(0), b.first) << b.array;
    EXPECT_EQ(b.matrix.DeclaredSet(1), b.second) << b.array;
  }
}

}  // namespace model_test
