// What the host sees of the domain types: their properties in registration
// order, their type ids and the level their assignments reach the host with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain_harness.h"
#include "support/properties.h"

namespace registration_test {

using kxtest::TestDomain;

struct Release {
  void operator()(KX_Containable* object) const { object->Release(); }
};
using Owned = std::unique_ptr<KX_ModelType, Release>;

Owned instanceOf(const std::string& type) { return Owned(kxtest::modelLibrary().createInstance(type)); }

// ------------------------------------------------------------- properties

using testing_properties::plain;
using testing_properties::Property;

const std::vector<Property> kDomainProperties = {
    plain("KX_SECTION_SET1"),
    plain("SECTION"),
    plain("LENGTH", "Domain length"),
    plain("SPACINGPREFERENCE", "Preferred node spacing for domain"),
    plain("KX_VALUE_SET1"),
    plain("VALUE", "DO NOT EDIT - Location of each node in domain"),
    plain("USERNOTES"),
    {"INPUTSIGNAL", nullptr, 4, false},
    {"OUTPUTSIGNAL", nullptr, 8, false},
    plain("DISCRETIZATIONMETHOD", "Method used to calculate partial derivatives"),
    plain("NUMSECTIONS", "Number of sections in the domain"),
    plain("MINNODECOUNT"),
    plain("NUMPOLYPOINTS"),
    plain("KX_POLYPOINT_SET1"),
    plain("POLYPOINT"),
    plain("HIGHESTORDERDERIVATIVE"),
    plain("INTERIOR"),
    plain("ENDNODE", "DO NOT EDIT - Index of the rightmost element in domain"),
};

const std::vector<Property> kSectionProperties = {
    plain("USERNOTES"),
    plain("COMPONENTLIST"),
    {"INPUTSIGNAL", nullptr, 4, false},
    {"OUTPUTSIGNAL", nullptr, 8, false},
    plain("MINNODECOUNT"),
    plain("LOCATION", "Absolute location of LH boundary of this section"),
    plain("SPACINGPREFERENCE", "Preferred spacing between nodes in this section"),
    plain("SPACINGUSED", "Actual spacing used between nodes in this section"),
    plain("LENGTH"),
    plain("NODECOUNT"),
    plain("BASE"),
    plain("NUMELEMENTS"),
    plain("ELEMENTLENGTH"),
    plain("INTERIOR"),
};

using testing_properties::expectProperties;

struct TypeProperties {
  const char* type;
  const std::vector<Property>* properties;
};

class Registration : public testing::TestWithParam<TypeProperties> {};

TEST_P(Registration, PropertiesInOrderWithDescriptionsAndDirections) {
  Owned instance = instanceOf(GetParam().type);
  expectProperties(*instance, *GetParam().properties);
}

// The length and angle domains add no property of their own.
INSTANTIATE_TEST_SUITE_P(DomainTypes, Registration,
                         testing::Values(TypeProperties{"DOMAIN", &kDomainProperties},
                                         TypeProperties{"LENGTHDOMAIN", &kDomainProperties},
                                         TypeProperties{"ANGLEDOMAIN", &kDomainProperties},
                                         TypeProperties{"SECTIONDATAMODEL", &kSectionProperties}),
                         [](const testing::TestParamInfo<TypeProperties>& info) {
                           return std::string(info.param.type);
                         });

// Index sets are registered before their arrays although declared after them.
TEST(Registration, EachDomainPropertyIsItsMember) {
  Owned instance = instanceOf("DOMAIN");
  KX_DOMAIN& d = dynamic_cast<KX_DOMAIN&>(*instance);
  const std::vector<const KX_Containable*> members = {
      &d.KX_SECTION_SET1, &d.SECTION,       &d.LENGTH,      &d.SPACINGPREFERENCE, &d.KX_VALUE_SET1,
      &d.VALUE,           &d.USERNOTES,     &d.INPUTSIGNAL, &d.OUTPUTSIGNAL,      &d.DISCRETIZATIONMETHOD,
      &d.NUMSECTIONS,     &d.MINNODECOUNT,  &d.NUMPOLYPOINTS, &d.KX_POLYPOINT_SET1, &d.POLYPOINT,
      &d.HIGHESTORDERDERIVATIVE, &d.INTERIOR, &d.ENDNODE};
  ASSERT_EQ(d.PropertyCount(), static_cast<int>(members.size()));
  for (int i = 0; i < d.PropertyCount(); ++i) EXPECT_EQ(d.Property(i), members[static_cast<std::size_t>(i)]) << i;
}

TEST(Registration, SectionsOfADomainAreRegisteredLikeFactoryMadeOnes) {
  TestDomain domain(kxtest::Fixes{{"NUMSECTIONS", "2"}});
  domain.settle();
  for (int s = 1; s <= 2; ++s) expectProperties(domain.section(s), kSectionProperties);
}

// ---------------------------------------------------------------- type ids

const char* const kTypes[] = {"DOMAIN", "LENGTHDOMAIN", "ANGLEDOMAIN", "SECTIONDATAMODEL"};

struct IdCase {
  const char* name;
  std::string id;
  bool derives[4];  // for each of kTypes
};

const std::vector<IdCase>& idCases() {
  static const std::vector<IdCase> table = {
      {"Domain", "Model DOMAIN\tV7.0", {true, true, true, false}},
      {"LengthDomain", "Model LENGTHDOMAIN\tV7.0", {false, true, false, false}},
      {"AngleDomain", "Model ANGLEDOMAIN\tV7.0", {false, false, true, false}},
      {"Section", "Model SECTIONDATAMODEL\tV7.0", {false, false, false, true}},
      {"GenericModel", "Model GENERICMODEL\tV7.0", {false, false, false, true}},
      {"DomainInLowerCase", "model domain\tv7.0", {true, true, true, false}},
      {"SectionInMixedCase", "MODEL SectionDataModel\tv7.0", {false, false, false, true}},
      {"BlankForTab", "Model DOMAIN V7.0", {false, false, false, false}},
      {"TrailingBlank", "Model DOMAIN\tV7.0 ", {false, false, false, false}},
      {"NoVersion", "Model DOMAIN", {false, false, false, false}},
      {"Empty", "", {false, false, false, false}},
      {"Distribution", "Model DISTRIBUTION1D\tV7.0", {false, false, false, false}},
      {"HostContainer", KX_Container::KX_ContainerId(), {false, false, false, false}},
      {"HostModelType", KX_ModelType::KX_ContainerId(), {false, false, false, false}},
  };
  return table;
}

class TypeId : public testing::TestWithParam<IdCase> {};

TEST_P(TypeId, DerivesFromItsOwnAndItsGeneratedBasesIdsOnly) {
  const IdCase& c = GetParam();
  for (std::size_t t = 0; t < std::size(kTypes); ++t) {
    Owned instance = instanceOf(kTypes[t]);
    EXPECT_EQ(instance->ContainerDerivesFrom(c.id.c_str()), c.derives[t]) << kTypes[t];
  }
}

INSTANTIATE_TEST_SUITE_P(DomainTypes, TypeId, testing::ValuesIn(idCases()),
                         [](const testing::TestParamInfo<IdCase>& info) { return std::string(info.param.name); });

TEST(TypeId, DescriptionIsTheContainerId) {
  const char* const ids[] = {"Model DOMAIN\tV7.0", "Model LENGTHDOMAIN\tV7.0", "Model ANGLEDOMAIN\tV7.0",
                             "Model SECTIONDATAMODEL\tV7.0"};
  for (std::size_t t = 0; t < std::size(kTypes); ++t)
    EXPECT_STREQ(instanceOf(kTypes[t])->KX_DefaultDESCRIPTION(), ids[t]) << kTypes[t];
}

// ------------------------------------------------------- assignment levels

struct LevelCase {
  const char* type;
  int level;
  int mode;
  int containerLevel;   // what the host container receives
  int assignmentLevel;  // what the domain's assignments carry
};

class AssignmentLevel : public testing::TestWithParam<LevelCase> {};

// Each class level hands its base one level less. The level the assignments
// carried shows in the host's precedence within the run: a lower level is
// refused, the same level is taken.
TEST_P(AssignmentLevel, OneLessPerClassLevel) {
  const LevelCase& c = GetParam();
  TestDomain domain({}, {c.type});
  KX_DOMAIN& d = domain.domain();
  kxhost::beginAssignmentRun();
  d.ExecuteAssignments(c.level, c.mode);
  EXPECT_EQ(d.LastAssignmentLevel(), c.containerLevel);
  EXPECT_EQ(d.LastAssignmentMode(), c.mode);
  ASSERT_EQ(d.ENDNODE.v(), 8);
  const unsigned level = static_cast<unsigned>(c.assignmentLevel);
  const unsigned mode = static_cast<unsigned>(c.mode);
  EXPECT_EQ(d.ENDNODE.Assign(KX_Value(99, mode, level - 1, 43)), KX_VarParamProp::kRefusedLevel);
  EXPECT_EQ(d.ENDNODE.v(), 8);
  EXPECT_EQ(d.ENDNODE.Assign(KX_Value(99, mode, level, 43)), KX_VarParamProp::kAccepted);
  EXPECT_EQ(d.ENDNODE.v(), 99);
}

INSTANTIATE_TEST_SUITE_P(DomainTypes, AssignmentLevel,
                         testing::Values(LevelCase{"DOMAIN", 10, 0, 9, 10}, LevelCase{"LENGTHDOMAIN", 6, 2, 4, 5},
                                         LevelCase{"ANGLEDOMAIN", 3, 1, 1, 2}),
                         [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.type); });

// The length and angle domains place the same grid as a domain.
TEST(DerivedDomains, PlaceTheDomainsGrid) {
  const kxtest::Fixes settings = {{"DISCRETIZATIONMETHOD", "OCFE4"}, {"NUMSECTIONS", "3"}, {"LENGTH", "2.5"}};
  TestDomain domain(settings);
  domain.settle();
  for (const char* type : {"LENGTHDOMAIN", "ANGLEDOMAIN"}) {
    TestDomain derived(settings, {type});
    derived.settle();
    EXPECT_EQ(derived.grid(), domain.grid()) << type;
  }
}

}  // namespace registration_test
