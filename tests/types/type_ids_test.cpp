// Type identity: container ids, default descriptions, the type test, and the
// ids that references and holders report for the area's types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library.h"

namespace type_ids_test {

// A type name and the container id it must report.
struct Identity {
  const char* type;
  const char* id;
};

// Each id is a kind word, the type name, a tab and the version text; ports, models and the
// structure are all covered.
const std::vector<Identity> kIds = {
    {"CONTROLPORT", "Port CONTROLPORT\tV7.0"},
    {"GENERICPORT", "Port GENERICPORT\tV7.0"},
    {"CONNECTIONPORT", "Port CONNECTIONPORT\tV7.0"},
    {"GENERICMODEL", "Model GENERICMODEL\tV7.0"},
    {"GENERICSTREAM", "Model GENERICSTREAM\tV7.0"},
    {"GENERICCONTROLSIGNAL", "Model GENERICCONTROLSIGNAL\tV7.0"},
    {"CONTROLSIGNAL", "Model CONTROLSIGNAL\tV7.0"},
    {"GENERICCONNECTION", "Model GENERICCONNECTION\tV7.0"},
    {"CONNECTION", "Model CONNECTION\tV7.0"},
    {"GENERICSTRUCTURE", "Structure GENERICSTRUCTURE\tV7.0"},
};

// The default description is the id byte for byte, tab included, and each type's test accepts its
// own id.
TEST(ContainerId, DefaultDescriptionIsTheIdTabIncluded) {
  for (const Identity& identity : kIds) {
    SCOPED_TRACE(identity.type);
    kxtest::Owned<KX_ModelType> instance = kxtest::instanceOf(identity.type);
    EXPECT_STREQ(instance->KX_DefaultDESCRIPTION(), identity.id);
    EXPECT_TRUE(instance->ContainerDerivesFrom(identity.id));
  }
}

// std::string lets rows hold the results of KX_ContainerId calls as well as literals.
struct TypeTest {
  const char* type;
  std::string id;
  bool derives;
};

// Matching ignores case and nothing else: a blank for the tab, a missing version, a trailing blank
// or an empty id all fail. The framework base ids are rejected, and CONTROLSIGNAL and CONNECTION
// accept their generic bases' ids but not the reverse.
const std::vector<TypeTest> kTypeTests = {
    {"GENERICMODEL", "model genericmodel\tv7.0", true},
    {"GENERICMODEL", "MODEL GENERICMODEL\tV7.0", true},
    {"GENERICMODEL", "Model GENERICMODEL V7.0", false},  // a blank in place of the tab
    {"GENERICMODEL", "Model GENERICMODEL", false},
    {"GENERICMODEL", "Model GENERICMODEL\tV7.0 ", false},
    {"GENERICMODEL", "", false},
    {"GENERICMODEL", KX_ModelType::KX_ContainerId(), false},
    {"GENERICMODEL", KX_Container::KX_ContainerId(), false},
    {"CONTROLSIGNAL", "Model GENERICCONTROLSIGNAL\tV7.0", true},
    {"CONTROLSIGNAL", "model genericcontrolsignal\tV7.0", true},
    {"CONTROLSIGNAL", "Model GENERICMODEL\tV7.0", false},
    {"CONTROLSIGNAL", KX_ModelType::KX_ContainerId(), false},
    {"GENERICCONTROLSIGNAL", "Model CONTROLSIGNAL\tV7.0", false},
    {"CONNECTION", "Model GENERICCONNECTION\tV7.0", true},
    {"CONNECTION", "Model CONTROLSIGNAL\tV7.0", false},
    {"GENERICCONNECTION", "Model CONNECTION\tV7.0", false},
    {"CONTROLPORT", "Port CONNECTIONPORT\tV7.0", false},
    {"CONTROLPORT", "Port GENERICPORT\tV7.0", false},
    {"CONTROLPORT", KX_PortType::KX_ContainerId(), false},
    {"GENERICSTRUCTURE", "Model GENERICSTRUCTURE\tV7.0", false},
    {"GENERICSTRUCTURE", KX_StructureType::KX_ContainerId(), false},
    // Multiports keep their host base's identity.
    {"KX_KX_MIOGENERICPORT", KX_MULTIPORT_BaseType::KX_ContainerId(), true},
    {"KX_KX_MIOGENERICPORT", "Port GENERICPORT\tV7.0", false},
};

TEST(ContainerDerivesFrom, OwnAndGeneratedBaseIdsIgnoringCaseOnly) {
  for (const TypeTest& t : kTypeTests) {
    SCOPED_TRACE(std::string(t.type) + " asked for \"" + t.id + "\"");
    // A new instance is made for each row and released at the end of the statement by the Owned
    // temporary.
    EXPECT_EQ(kxtest::instanceOf(t.type)->ContainerDerivesFrom(t.id.c_str()), t.derives);
  }
}

TEST(ContainerDerivesFrom, MultiportDescriptionIsTheHostBase) {
  kxtest::Owned<KX_ModelType> multiport = kxtest::instanceOf("KX_KX_MICONNECTIONPORT");
  // A multiport describes itself with the multiport base id, not an id of its own.
  EXPECT_STREQ(multiport->KX_DefaultDESCRIPTION(), KX_MULTIPORT_BaseType::KX_ContainerId());
}

// A reference and a holder of the same type report the same id.
template <class T>
void expectReferenceAndHolderId(const char* id) {
  SCOPED_TRACE(id);
  // A reference (KX_External) and a holder (KX_Virtual) of the same type must report the same id.
  KX_External<T> reference;
  KX_Virtual<T> holder;
  EXPECT_STREQ(reference.ExternalTypeName(), id);
  EXPECT_STREQ(holder.VirtualBaseType(), id);
}

// Each generated type's reference and holder report the same id its instances give as default
// description.
TEST(ReferenceTypeIds, OwnIdsForGeneratedTypes) {
  expectReferenceAndHolderId<KX_CONTROLPORT>("Port CONTROLPORT\tV7.0");
  expectReferenceAndHolderId<KX_GENERICPORT>("Port GENERICPORT\tV7.0");
  expectReferenceAndHolderId<KX_CONNECTIONPORT>("Port CONNECTIONPORT\tV7.0");
  expectReferenceAndHolderId<KX_GENERICMODEL>("Model GENERICMODEL\tV7.0");
  expectReferenceAndHolderId<KX_GENERICSTREAM>("Model GENERICSTREAM\tV7.0");
  expectReferenceAndHolderId<KX_GENERICCONTROLSIGNAL>("Model GENERICCONTROLSIGNAL\tV7.0");
  expectReferenceAndHolderId<KX_CONTROLSIGNAL>("Model CONTROLSIGNAL\tV7.0");
  expectReferenceAndHolderId<KX_GENERICCONNECTION>("Model GENERICCONNECTION\tV7.0");
  expectReferenceAndHolderId<KX_CONNECTION>("Model CONNECTION\tV7.0");
  expectReferenceAndHolderId<KX_GENERICSTRUCTURE>("Structure GENERICSTRUCTURE\tV7.0");
}

// All nine multiport forms report the multiport base id, and port arrays report KX_Matrix's id
// whatever their element type.
TEST(ReferenceTypeIds, MultiportsAndArraysReportTheirHostBase) {
  const char* multiport = KX_MULTIPORT_BaseType::KX_ContainerId();
  expectReferenceAndHolderId<KX_KX_MICONTROLPORT>(multiport);
  expectReferenceAndHolderId<KX_KX_MOCONTROLPORT>(multiport);
  expectReferenceAndHolderId<KX_KX_MIOCONTROLPORT>(multiport);
  expectReferenceAndHolderId<KX_KX_MIGENERICPORT>(multiport);
  expectReferenceAndHolderId<KX_KX_MOGENERICPORT>(multiport);
  expectReferenceAndHolderId<KX_KX_MIOGENERICPORT>(multiport);
  expectReferenceAndHolderId<KX_KX_MICONNECTIONPORT>(multiport);
  expectReferenceAndHolderId<KX_KX_MOCONNECTIONPORT>(multiport);
  expectReferenceAndHolderId<KX_KX_MIOCONNECTIONPORT>(multiport);
  const char* matrix = KX_Matrix::KX_ContainerId();
  expectReferenceAndHolderId<KX_ARRAY_S<KX_CONTROLPORT, KX_CONTROLPORT>>(matrix);
  expectReferenceAndHolderId<KX_ARRAY_S<KX_GENERICPORT, KX_GENERICPORT>>(matrix);
  expectReferenceAndHolderId<KX_ARRAY_S<KX_CONNECTIONPORT, KX_CONNECTIONPORT>>(matrix);
}

}  // namespace type_ids_test
