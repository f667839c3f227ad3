// The three-dimensional distribution as a type: its properties in
// registration order, its identity, construction and copy, its references and
// holders, the binding of its arrays and their growth.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "fixture.h"
#include "host/heap.h"
#include "host/parameters.h"

namespace model_test {

using testing_distribution3d::Case;
using testing_distribution3d::library;
using testing_distribution3d::ModelRun;

// Checks the distribution model type against a fixed list of its 67 properties. expectRegistered
// compares the model's registered properties, by index, with registrationOrder, and the factory,
// cleared-flag and holder tests all reuse it, so each way of making an instance must give the same
// list. The other tests build a session through ModelRun or make the model directly. They compare
// the identity string, copy a model by assignment after a set-up with the group base at 40, check
// which index sets each array is bound to after SetDims, and count heap blocks around a session
// whose IDXDYDZ array is filled in shuffled order.
struct Property {
  const char* name;
  const char* description;  // null: none
};

// The 67 properties as the host receives them: each array's index sets
// before the array; USERNOTES and the signal ports after VALUE.
const std::vector<Property>& registrationOrder() {
  // Built on the first call and shared by every later one. Order matters, since entries are
  // compared by index. D2DY2 lists only SET1 and SET3 and D2DZ2 only SET1 and SET2, because their
  // own-direction dimension is bound to the domain's INTERIOR instead.
  static const std::vector<Property> properties = {
      {"XDOMAIN", nullptr},
      {"YDOMAIN", nullptr},
      {"ZDOMAIN", nullptr},
      {"KX_VALUE_SET1", nullptr},
      {"KX_VALUE_SET2", nullptr},
      {"KX_VALUE_SET3", nullptr},
      {"VALUE", "Variable value at a node point"},
      {"USERNOTES", nullptr},
      {"INPUTSIGNAL", nullptr},
      {"OUTPUTSIGNAL", nullptr},
      {"HIGHESTORDERXDERIVATIVE", nullptr},
      {"HIGHESTORDERYDERIVATIVE", nullptr},
      {"HIGHESTORDERZDERIVATIVE", nullptr},
      {"HIGHESTORDERXDERIVATIVEUSED", nullptr},
      {"HIGHESTORDERYDERIVATIVEUSED", nullptr},
      {"HIGHESTORDERZDERIVATIVEUSED", nullptr},
      {"INTEGRALS", "Integrals to be calculated. Valid values: idx, idy, idz, idxdy, idxdz, idydz, idxdydz"},
      {"KX_DDX_SET1", nullptr},
      {"KX_DDX_SET2", nullptr},
      {"KX_DDX_SET3", nullptr},
      {"DDX", "1st-order partial deriv wrt x"},
      {"KX_DDY_SET1", nullptr},
      {"KX_DDY_SET2", nullptr},
      {"KX_DDY_SET3", nullptr},
      {"DDY", "1st-order partial deriv wrt y"},
      {"KX_DDZ_SET1", nullptr},
      {"KX_DDZ_SET2", nullptr},
      {"KX_DDZ_SET3", nullptr},
      {"DDZ", "1st-order partial deriv wrt z"},
      {"KX_D2DX2_SET1", nullptr},
      {"KX_D2DX2_SET2", nullptr},
      {"KX_D2DX2_SET3", nullptr},
      {"D2DX2", "2nd-order partial deriv wrt x"},
      {"KX_D2DY2_SET1", nullptr},
      {"KX_D2DY2_SET3", nullptr},
      {"D2DY2", "2nd-order partial deriv wrt y"},
      {"KX_D2DZ2_SET1", nullptr},
      {"KX_D2DZ2_SET2", nullptr},
      {"D2DZ2", "2nd-order partial deriv wrt z"},
      {"KX_IDX_SET1", nullptr},
      {"KX_IDX_SET2", nullptr},
      {"KX_IDX_SET3", nullptr},
      {"IDX", "integral of distributed variable wrt x"},
      {"KX_IDY_SET1", nullptr},
      {"KX_IDY_SET2", nullptr},
      {"KX_IDY_SET3", nullptr},
      {"IDY", "integral of distributed variable wrt y"},
      {"KX_IDZ_SET1", nullptr},
      {"KX_IDZ_SET2", nullptr},
      {"KX_IDZ_SET3", nullptr},
      {"IDZ", "integral of distributed variable wrt z"},
      {"KX_IDXDY_SET1", nullptr},
      {"KX_IDXDY_SET2", nullptr},
      {"KX_IDXDY_SET3", nullptr},
      {"IDXDY", "integral of distributed variable wrt x and y"},
      {"KX_IDXDZ_SET1", nullptr},
      {"KX_IDXDZ_SET2", nullptr},
      {"KX_IDXDZ_SET3", nullptr},
      {"IDXDZ", "integral of distributed variable wrt x and z"},
      {"KX_IDYDZ_SET1", nullptr},
      {"KX_IDYDZ_SET2", nullptr},
      {"KX_IDYDZ_SET3", nullptr},
      {"IDYDZ", "integral of distributed variable wrt y and z"},
      {"KX_IDXDYDZ_SET1", nullptr},
      {"KX_IDXDYDZ_SET2", nullptr},
      {"KX_IDXDYDZ_SET3", nullptr},
      {"IDXDYDZ", "integral of distributed variable wrt x, y and z"},
  };
  return properties;
}

// Walks the property indices in step with the expected list, checking name, owner, description,
// port direction, export and flag for each.
void expectRegistered(KX_DISTRIBUTION3D& model) {
  const auto& expected = registrationOrder();
  // ASSERT, not EXPECT: on a count mismatch the loop must not index the expected list past its
  // end.
  ASSERT_EQ(model.PropertyCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < model.PropertyCount(); ++i) {
    const Property& e = expected[static_cast<std::size_t>(i)];
    const KX_Containable& p = *model.Property(i);
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(p.Name(), e.name);
    EXPECT_EQ(p.Owner(), &model);
    // A property with no description must give back a null pointer, not an empty string.
    if (e.description == nullptr) EXPECT_EQ(p.Description(), nullptr);
    else EXPECT_STREQ(p.Description(), e.description);
    const std::string name = e.name;
    // Only the two signal ports carry a direction; every other property has 0.
    EXPECT_EQ(p.Direction(), name == "INPUTSIGNAL" ? KX_InputPort : name == "OUTPUTSIGNAL" ? KX_OutputPort : 0);
    // The signal ports are the only properties not exported.
    EXPECT_EQ(p.IsToBeExported(), name != "INPUTSIGNAL" && name != "OUTPUTSIGNAL");
    EXPECT_FALSE(p.RegistrationFlag());
  }
  // Members, not copies: the registered objects are the model's own.
  EXPECT_EQ(model.Property(6), &model.VALUE);
  // Index 35 falls on D2DY2 because its block holds two sets instead of three: D2DX2 sits at 32,
  // its two sets at 33 and 34.
  EXPECT_EQ(model.Property(35), &model.D2DY2);
  // The last index, 66, is the 67th property.
  EXPECT_EQ(model.Property(66), &model.IDXDYDZ);
}

TEST(Distribution3DType, FactoryInstanceRegistersItsPropertiesInOrder) {
  KX_ModelType* instance = library().createInstance("DISTRIBUTION3D");
  auto* model = dynamic_cast<KX_DISTRIBUTION3D*>(instance);
  ASSERT_NE(model, nullptr);
  expectRegistered(*model);
  // The instance came from the library's factory, so it is handed back through Release.
  instance->Release();
}

TEST(Distribution3DType, ClearedFlagRegistersNothingUntilConstruct) {
  // With false the constructor registers nothing, and Construct must then produce the full list on
  // its own.
  KX_DISTRIBUTION3D model(false);
  EXPECT_EQ(model.PropertyCount(), 0);
  model.Construct();
  expectRegistered(model);
}

TEST(Distribution3DType, IdentityIsItsContainerIdIgnoringCase) {
  KX_DISTRIBUTION3D model(false);
  EXPECT_STREQ(KX_DISTRIBUTION3D::KX_ContainerId(), "Model DISTRIBUTION3D\tV7.0");
  EXPECT_STREQ(model.KX_DefaultDESCRIPTION(), KX_DISTRIBUTION3D::KX_ContainerId());
  EXPECT_TRUE(model.ContainerDerivesFrom("Model DISTRIBUTION3D\tV7.0"));
  EXPECT_TRUE(model.ContainerDerivesFrom("model distribution3d\tv7.0"));
  // Matching ignores case only. A space in place of the tab, another model's id, an empty string
  // and the base type's own id all fail.
  for (const char* other : {"Model DISTRIBUTION2D\tV7.0", "", "Model DISTRIBUTION3D V7.0", "Model DOMAIN\tV7.0",
                            KX_ModelType::KX_ContainerId()})
    EXPECT_FALSE(model.ContainerDerivesFrom(other)) << other;
}

TEST(Distribution3DType, ReferenceAndHolderNameTheTypeAndMakeARegisteredInstance) {
  KX_External<KX_DISTRIBUTION3D> reference;
  KX_Virtual<KX_DISTRIBUTION3D> holder;
  EXPECT_STREQ(reference.ExternalTypeName(), KX_DISTRIBUTION3D::KX_ContainerId());
  EXPECT_STREQ(holder.VirtualBaseType(), KX_DISTRIBUTION3D::KX_ContainerId());
  KX_Type* made = static_cast<KX_VirtualBase&>(holder).NewDefaultVirtual();
  auto* model = dynamic_cast<KX_DISTRIBUTION3D*>(made);
  ASSERT_NE(model, nullptr);
  // A freshly made instance holds no references; the AddRef/Release pair below takes and drops the
  // one the test uses.
  EXPECT_EQ(made->RefCount(), 0u);
  expectRegistered(*model);
  made->AddRef();
  made->Release();
}

TEST(Distribution3DType, AssignmentCopiesTheTrailingIntegers) {
  Case setup;
  setup.integrals = "idxdydz";
  ModelRun run(setup);
  // A base of 40 differs from what a first set-up would give, so equality after the copy shows the
  // group base was carried over.
  KX_ModelType::m_stLastGroup = 40;
  run.model().SetUpEquations();
  KX_DISTRIBUTION3D copy(false);
  copy = run.model();
  EXPECT_EQ(copy.GroupBase(), 40);
  EXPECT_EQ(copy.LocalEqnCount(), run.model().LocalEqnCount());
  // Both counts are required to be non-zero, so equal counts cannot pass just by both staying at
  // zero.
  EXPECT_GT(copy.LocalEqnCount(), 0);
  EXPECT_EQ(copy.LocalNonZeroCount(), run.model().LocalNonZeroCount());
  EXPECT_GT(copy.LocalNonZeroCount(), 0);
}

// Every array is bound to its own index sets; D2DY2 and D2DZ2 along their
// own direction to the INTERIOR property of that direction's domain itself.
TEST(Distribution3DType, SetDimsBindsEveryArray) {
  ModelRun run(Case{});
  KX_DISTRIBUTION3D& m = run.model();
  using Sets = std::tuple<KX_Set*, KX_Set*, KX_Set*>;
  // DeclaredSet(n) is the index set bound to dimension n of the array.
  auto boundTo = [](KX_Matrix& array) { return Sets{array.DeclaredSet(0), array.DeclaredSet(1), array.DeclaredSet(2)}; };
  EXPECT_EQ(boundTo(*m.VALUE), (Sets{&m.KX_VALUE_SET1, &m.KX_VALUE_SET2, &m.KX_VALUE_SET3}));
  EXPECT_EQ(boundTo(m.DDX), (Sets{&m.KX_DDX_SET1, &m.KX_DDX_SET2, &m.KX_DDX_SET3}));
  EXPECT_EQ(boundTo(m.DDY), (Sets{&m.KX_DDY_SET1, &m.KX_DDY_SET2, &m.KX_DDY_SET3}));
  EXPECT_EQ(boundTo(m.DDZ), (Sets{&m.KX_DDZ_SET1, &m.KX_DDZ_SET2, &m.KX_DDZ_SET3}));
  EXPECT_EQ(boundTo(m.D2DX2), (Sets{&m.KX_D2DX2_SET1, &m.KX_D2DX2_SET2, &m.KX_D2DX2_SET3}));
  // The middle, y dimension of D2DY2 is the y domain's INTERIOR set itself, not a copy of it.
  EXPECT_EQ(boundTo(m.D2DY2), (Sets{&m.KX_D2DY2_SET1, &(*m.YDOMAIN).INTERIOR, &m.KX_D2DY2_SET3}));
  EXPECT_EQ(boundTo(m.D2DZ2), (Sets{&m.KX_D2DZ2_SET1, &m.KX_D2DZ2_SET2, &(*m.ZDOMAIN).INTERIOR}));
  EXPECT_EQ(boundTo(m.IDX), (Sets{&m.KX_IDX_SET1, &m.KX_IDX_SET2, &m.KX_IDX_SET3}));
  EXPECT_EQ(boundTo(m.IDY), (Sets{&m.KX_IDY_SET1, &m.KX_IDY_SET2, &m.KX_IDY_SET3}));
  EXPECT_EQ(boundTo(m.IDZ), (Sets{&m.KX_IDZ_SET1, &m.KX_IDZ_SET2, &m.KX_IDZ_SET3}));
  EXPECT_EQ(boundTo(m.IDXDY), (Sets{&m.KX_IDXDY_SET1, &m.KX_IDXDY_SET2, &m.KX_IDXDY_SET3}));
  EXPECT_EQ(boundTo(m.IDXDZ), (Sets{&m.KX_IDXDZ_SET1, &m.KX_IDXDZ_SET2, &m.KX_IDXDZ_SET3}));
  EXPECT_EQ(boundTo(m.IDYDZ), (Sets{&m.KX_IDYDZ_SET1, &m.KX_IDYDZ_SET2, &m.KX_IDYDZ_SET3}));
  EXPECT_EQ(boundTo(m.IDXDYDZ), (Sets{&m.KX_IDXDYDZ_SET1, &m.KX_IDXDYDZ_SET2, &m.KX_IDXDYDZ_SET3}));
  // The elements follow the bound sets: D2DY2 has one per member of
  // KX_D2DY2_SET1 x YDOMAIN.INTERIOR x KX_D2DY2_SET3.
  EXPECT_EQ(m.D2DY2.SlotCount(), static_cast<unsigned>(m.KX_D2DY2_SET1.v().SetSize() *
                                                       (*m.YDOMAIN).INTERIOR.v().SetSize() *
                                                       m.KX_D2DY2_SET3.v().SetSize()));
}

// Before its domains are connected a model's own-direction dimensions of
// D2DY2 and D2DZ2 stay unbound; nothing is dereferenced.
TEST(Distribution3DType, SetDimsWithoutDomainsLeavesTheInteriorDimensionsUnbound) {
  // Made directly, with no session, so no domain is connected when SetDims runs.
  KX_DISTRIBUTION3D model;
  model.SetDims();
  // The own-direction dimensions stay null instead of being bound through a missing domain.
  EXPECT_EQ(model.D2DY2.DeclaredSet(1), nullptr);
  EXPECT_EQ(model.D2DZ2.DeclaredSet(2), nullptr);
  // Dimensions that do not depend on a domain are still bound to the model's own sets.
  EXPECT_EQ(model.DDX.DeclaredSet(0), &model.KX_DDX_SET1);
}

// The model's arrays take index values in any order, negative ones included:
// each (i, j, k) names one element, found again afterwards under its name,
// and every block goes back to the heap with the session.
TEST(Distribution3DType, ArraysGrowInAnyOrderAndGiveBackTheirElements) {
  { ModelRun warmUp(Case{}); }  // what is built once per process is built
  // Taken after the warm-up, so blocks allocated once per process do not count against the
  // session.
  const long long liveBefore = kxhost::heapStats().liveBlocks;
  {
    // The inner scope ends the session before the final count.
    ModelRun run(Case{});
    KX_DISTRIBUTION3D::VariableArray& array = run.model().IDXDYDZ;
    std::vector<std::tuple<int, int, int>> points;
    // 3 × 2 × 3 = 18 points, with negative values in the first and third positions.
    for (int i : {3, -1, 0})
      for (int j : {2, 7})
        for (int k : {5, -4, 1}) points.emplace_back(i, j, k);
    // A fixed seed keeps the shuffled order the same on every run.
    std::shuffle(points.begin(), points.end(), std::mt19937(17));
    std::vector<KX_REALVARIABLE*> elements;
    // The first pass creates each element; the second must find the same address, so later growth
    // never moves an element made earlier.
    for (auto [i, j, k] : points) elements.push_back(&array(i, j, k));
    for (std::size_t n = 0; n < points.size(); ++n) {
      auto [i, j, k] = points[n];
      EXPECT_EQ(&array(i, j, k), elements[n]);
      // For example the point (-1, 7, -4) must be named "IDXDYDZ(-1,7,-4)".
      EXPECT_EQ(elements[n]->FullName(), "IDXDYDZ(" + std::to_string(i) + "," + std::to_string(j) + "," +
                                             std::to_string(k) + ")");
    }
    // One slot per distinct point touched: no slots are made for the gaps between indices such as
    // -4 and 5.
    EXPECT_EQ(array.SlotCount(), points.size());
  }
  // Every block the session took, array growth included, has gone back to the heap.
  EXPECT_EQ(kxhost::heapStats().liveBlocks, liveBefore);
}

}  // namespace model_test
