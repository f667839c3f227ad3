// What the generic types add to the skeleton: component lists, the generic
// port's connection flag, and the by-name reference to a global structure.
#include <gtest/gtest.h>

#include "host/heap.h"
#include "host/references.h"
#include "library.h"

namespace generic_models_test {

// ComponentList and IsConnected return the address of the member property itself, and FindProperty
// by name reaches the same member, so a caller gets one object whichever way it asks.
TEST(ComponentList, IsTheComponentListProperty) {
  auto model = kxtest::createAs<KX_GENERICMODEL>("GENERICMODEL");
  EXPECT_EQ(model->ComponentList(), &model->COMPONENTLIST);
  EXPECT_EQ(model->FindProperty("COMPONENTLIST"), &model->COMPONENTLIST);

  auto structure = kxtest::createAs<KX_GENERICSTRUCTURE>("GENERICSTRUCTURE");
  EXPECT_EQ(structure->ComponentList(), &structure->COMPONENTLIST);

  // A port built with its default constructor registers its properties, which is why FindProperty
  // can find ISCONNECTED here; a port built with false registers none.
  KX_GENERICPORT port;
  EXPECT_EQ(port.ComponentList(), &port.COMPONENTLIST);
  EXPECT_EQ(port.IsConnected(), &port.ISCONNECTED);
  EXPECT_EQ(port.FindProperty("ISCONNECTED"), &port.ISCONNECTED);
}

// The stream has a COMPONENTLIST property but answers with the host's.
TEST(ComponentList, StreamKeepsTheHostsAnswer) {
  auto stream = kxtest::createAs<KX_GENERICSTREAM>("GENERICSTREAM");
  // The stream's own COMPONENTLIST member is not what ComponentList returns; the answer equals the
  // one from the qualified KX_Containable::ComponentList call.
  EXPECT_NE(stream->ComponentList(), &stream->COMPONENTLIST);
  EXPECT_EQ(stream->ComponentList(), stream->KX_Containable::ComponentList());
}

using StructureReference = KX_GLOBALSTRUCTUREREFNAME<KX_GENERICSTRUCTURE>;

// A model whose own type test accepts the generic structure's id.
class StructureLike : public KX_ModelTypeEx2 {
 public:
  // The comparison ignores case only, and CompareCI gives 0 on a match, so exactly the generic
  // structure's id passes.
  bool ContainerDerivesFrom(const char* id) override {
    return SUValue::CompareCI(id, "Structure GENERICSTRUCTURE\tV7.0") == 0;
  }
};

// Compatibility is decided by the candidate's own type test: the real structure and StructureLike
// pass, while a generic model, whose test rejects the structure id, fails.
TEST(GlobalStructureReference, CompatibleWhenTheModelsTypeTestAccepts) {
  StructureReference reference;
  auto structure = kxtest::createAs<KX_GENERICSTRUCTURE>("GENERICSTRUCTURE");
  auto model = kxtest::instanceOf("GENERICMODEL");
  StructureLike structureLike;
  EXPECT_TRUE(reference.CheckCompatibleStructureType(structure.get()));
  EXPECT_TRUE(reference.CheckCompatibleStructureType(&structureLike));
  EXPECT_FALSE(reference.CheckCompatibleStructureType(model.get()));
}

TEST(GlobalStructureReference, NoModelIsNotCompatible) {
  StructureReference reference;
  // A null candidate gives false.
  EXPECT_FALSE(reference.CheckCompatibleStructureType(nullptr));
}

// Each call builds a distinct structure with no reference; Owned's Release then destroys it, and
// its two properties come in the order the structure registers them.
TEST(GlobalStructureReference, EachDummyInstanceIsANewStructureWithoutReference) {
  StructureReference reference;
  kxtest::Owned<KX_ModelType> first(reference.CreateDummyInstance());
  kxtest::Owned<KX_ModelType> second(reference.CreateDummyInstance());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  for (KX_ModelType* dummy : {first.get(), second.get()}) {
    EXPECT_EQ(dummy->RefCount(), 0u);
    EXPECT_STREQ(dummy->KX_DefaultDESCRIPTION(), "Structure GENERICSTRUCTURE\tV7.0");
    ASSERT_EQ(dummy->PropertyCount(), 2);
    EXPECT_STREQ(dummy->Property(0)->Name(), "USERNOTES");
    EXPECT_STREQ(dummy->Property(1)->Name(), "COMPONENTLIST");
  }
}

TEST(GlobalStructureReference, NoMemoryGivesNoDummy) {
  StructureReference reference;
  kxhost::failAllAllocations();
  KX_ModelType* dummy = reference.CreateDummyInstance();
  // Allocation is restored right after the call and before any assertion runs.
  kxhost::failAllocationAfter(-1);
  EXPECT_EQ(dummy, nullptr);
}

TEST(GlobalStructureReference, DereferencesTheStructureItNames) {
  auto structure = kxtest::createAs<KX_GENERICSTRUCTURE>("GENERICSTRUCTURE");
  kxhost::registerGlobalStructure("PLANT", structure.get());
  StructureReference reference;
  // Fix gives the reference the name PLANT; both dereference and conversion then resolve that name
  // to the registered structure.
  reference.Fix(KX_Value("PLANT", 0, 0, 0));
  EXPECT_EQ(&*reference, structure.get());
  KX_GENERICSTRUCTURE& named = reference;
  EXPECT_EQ(&named, structure.get());
  // The registry is cleared before the structure is released at the end of the scope, so no later
  // test can look up PLANT.
  kxhost::forgetGlobalStructures();
}

}  // namespace generic_models_test
