// The properties each type registers, in registration order, with their
// descriptions, directions, flags and port marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library.h"

namespace registration_test {

using kxtest::Owned;

// The marks one registered property is expected to carry; null description means the property's
// Description must be null too.
struct Property {
  const char* name;
  const char* description;  // null: none
  int direction;
  bool exported;
  int hostPortType;
};

// A type name and its properties in registration order.
struct Case {
  const char* type;
  std::vector<Property> properties;
};

const Property kUserNotes{"USERNOTES", nullptr, 0, true, 0};
const Property kComponentList{"COMPONENTLIST", nullptr, 0, true, 0};
const Property kConnections{"CONNECTION", "Active Multiport connections", 0, true, 0};
// Control ports are not exported; connection ports get host port type 4.
Property controlIn(const char* name) { return {name, nullptr, 4, false, 0}; }
// The control helpers differ only in direction, 4 for input and 8 for output; neither is exported
// and both have host port type 0.
Property controlOut(const char* name) { return {name, nullptr, 8, false, 0}; }
// Connection helpers use the same directions but are exported with host port type 4.
Property connectionIn(const char* name) { return {name, nullptr, 4, true, 4}; }
Property connectionOut(const char* name) { return {name, nullptr, 8, true, 4}; }

// Built on first call. CONTROLPORT and CONNECTIONPORT register nothing, GENERICPORT registers
// three properties, and every multiport form registers only its CONNECTION.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"GENERICMODEL", {kUserNotes, kComponentList, controlIn("INPUTSIGNAL"), controlOut("OUTPUTSIGNAL")}},
      {"GENERICSTRUCTURE", {kUserNotes, kComponentList}},
      {"GENERICSTREAM",
       {kUserNotes, kComponentList, controlIn("KX_UNCONNECTABLEINPUT"), controlOut("KX_UNCONNECTABLEOUTPUT"),
        controlIn("INPUTSIGNAL"), controlOut("OUTPUTSIGNAL")}},
      {"GENERICCONTROLSIGNAL", {kUserNotes, controlIn("SOURCE"), controlOut("DEST")}},
      {"CONTROLSIGNAL", {kUserNotes, controlIn("SOURCE"), controlOut("DEST")}},
      {"GENERICCONNECTION", {kUserNotes, connectionIn("SOURCE"), connectionOut("DEST")}},
      {"CONNECTION", {kUserNotes, connectionIn("SOURCE"), connectionOut("DEST")}},
      {"CONTROLPORT", {}},
      {"CONNECTIONPORT", {}},
      {"GENERICPORT", {{"ISCONNECTED", nullptr, 0, true, 0}, {"ISLINKED", nullptr, 0, true, 0}, kComponentList}},
      {"KX_KX_MICONTROLPORT", {kConnections}},
      {"KX_KX_MOCONTROLPORT", {kConnections}},
      {"KX_KX_MIOCONTROLPORT", {kConnections}},
      {"KX_KX_MIGENERICPORT", {kConnections}},
      {"KX_KX_MOGENERICPORT", {kConnections}},
      {"KX_KX_MIOGENERICPORT", {kConnections}},
      {"KX_KX_MICONNECTIONPORT", {kConnections}},
      {"KX_KX_MOCONNECTIONPORT", {kConnections}},
      {"KX_KX_MIOCONNECTIONPORT", {kConnections}},
  };
  return table;
}

class Registration : public testing::TestWithParam<Case> {};

// Every property must be owned by the instance and have its registration flag cleared once
// registered.
TEST_P(Registration, PropertiesInOrderWithTheirMarks) {
  const Case& c = GetParam();
  Owned<KX_ModelType> instance = kxtest::instanceOf(c.type);
  ASSERT_NE(instance, nullptr);
  // The count is asserted first, so indexing c.properties by i stays in range.
  ASSERT_EQ(instance->PropertyCount(), static_cast<int>(c.properties.size()));
  for (int i = 0; i < instance->PropertyCount(); ++i) {
    const Property& expected = c.properties[static_cast<std::size_t>(i)];
    const KX_Containable& p = *instance->Property(i);
    SCOPED_TRACE(expected.name);
    EXPECT_STREQ(p.Name(), expected.name);
    EXPECT_EQ(p.Owner(), instance.get());
    if (expected.description == nullptr) EXPECT_EQ(p.Description(), nullptr);
    else EXPECT_STREQ(p.Description(), expected.description);
    EXPECT_EQ(p.Direction(), expected.direction);
    EXPECT_FALSE(p.RegistrationFlag());
    EXPECT_EQ(p.IsToBeExported(), expected.exported);
    EXPECT_EQ(p.HostPortType(), expected.hostPortType);
  }
}

// Each test is named after its type, so a failure names the type.
INSTANTIATE_TEST_SUITE_P(EveryType, Registration, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.type); });

// Registration belongs to Construct, which only the flag runs; a port member
// is built with its flag set but registered by its owner.
TEST(RegistrationFlag, ClearedFlagRegistersNothing) {
  // With false, nothing is registered, not even member ports such as INPUTSIGNAL, since
  // registering a member is its owner's work.
  KX_GENERICPORT port(false);
  EXPECT_EQ(port.PropertyCount(), 0);
  KX_GENERICMODEL model(false);
  EXPECT_EQ(model.PropertyCount(), 0);
  EXPECT_FALSE(model.INPUTSIGNAL.IsRegistered());
}

// CONTROLSIGNAL registers the same three properties as GENERICCONTROLSIGNAL, each once, in the
// order USERNOTES, SOURCE, DEST.
TEST(RegistrationFlag, DerivedTypeRegistersItsBasePropertiesOnce) {
  KX_CONTROLSIGNAL signal;
  ASSERT_EQ(signal.PropertyCount(), 3);
  EXPECT_EQ(signal.Property(0), &signal.USERNOTES);
  EXPECT_EQ(signal.Property(1), &signal.SOURCE);
  EXPECT_EQ(signal.Property(2), &signal.DEST);
}

}  // namespace registration_test
