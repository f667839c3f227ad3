// Multiports: connections by name, one port per connection, the port
// enumeration that counts the multiport itself first, and the direction and
// export state that each new connection hands to the array.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "host/heap.h"
#include "library.h"

namespace multiports_test {

template <class Multiport>
class Multiports : public testing::Test {
 protected:
  using Port = std::remove_reference_t<decltype(std::declval<Multiport&>().CONNECTION(""))>;

  Port* connect(const char* name) {
    KX_PortType* port = multiport.CreateConnectionPort(name, 0);
    return dynamic_cast<Port*>(port);
  }
  int connectionCount() { return multiport.ConnectionSet().v().SetSize(); }
  // Every port that GetPort hands out, the multiport itself first.
  std::vector<KX_Type*> ports() {
    std::vector<KX_Type*> all;
    for (int i = 0;; ++i) {
      int index = i;
      KX_Type* port = multiport.GetPort(index, false);
      if (port == nullptr) return all;
      all.push_back(port);
    }
  }

  Multiport multiport;
};

// One form of each port type: the three forms share one implementation.
using Forms = testing::Types<KX_KX_MICONTROLPORT, KX_KX_MOGENERICPORT, KX_KX_MIOCONNECTIONPORT>;
TYPED_TEST_SUITE(Multiports, Forms);

TYPED_TEST(Multiports, StartsWithAnEmptyArrayBoundToTheConnectionSet) {
  auto& m = this->multiport;
  EXPECT_EQ(m.CONNECTION.Owner(), &m);
  EXPECT_EQ(m.CONNECTION.DeclaredSet(0), &m.ConnectionSet());
  EXPECT_EQ(m.CONNECTION.SlotCount(), 0u);
  EXPECT_EQ(m.PortCount(true), 1);
  EXPECT_EQ(m.PortCount(false), 1);
}

TYPED_TEST(Multiports, ConnectingCreatesOnePortPerName) {
  auto* b = this->connect("B");
  auto* a = this->connect("a");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(this->connectionCount(), 2);
  EXPECT_EQ(this->multiport.FindConnectionPort("a"), a);
  EXPECT_EQ(this->multiport.FindConnectionPort("B"), b);
  EXPECT_EQ(a->RefCount(), 0u);  // the array owns its ports
  // A name already connected yields its port again.
  EXPECT_EQ(this->connect("a"), a);
  EXPECT_EQ(this->connectionCount(), 2);
  EXPECT_EQ(this->multiport.PortCount(false), 3);
  EXPECT_EQ(this->multiport.PortCount(true), 3);
}

TYPED_TEST(Multiports, GetPortCountsTheMultiportFirstThenTheArrayInOrder) {
  auto* b = this->connect("B");
  auto* a = this->connect("a");  // names are ordered ignoring case: a, B
  auto& m = this->multiport;
  struct Row {
    int index;
    KX_Type* port;
    int indexAfter;
  };
  for (const Row& row : {Row{0, &m, -1}, Row{1, a, -1}, Row{2, b, -1}}) {
    SCOPED_TRACE(row.index);
    int index = row.index;
    EXPECT_EQ(m.GetPort(index, true), row.port);
    EXPECT_EQ(index, row.indexAfter);
  }
  int past = 3;
  EXPECT_EQ(m.GetPort(past, false), nullptr);
}

TYPED_TEST(Multiports, ANotExportedMultiportMarksItsArrayAtTheNextConnection) {
  auto& m = this->multiport;
  m.SetDirection(KX_OutputPort);
  m.UnsetIsToBeExported();
  EXPECT_EQ(m.CONNECTION.Direction(), KX_NotAPort);  // not at construction
  EXPECT_TRUE(m.CONNECTION.IsToBeExported());
  this->connect("x");
  EXPECT_EQ(m.CONNECTION.Direction(), KX_OutputPort);
  EXPECT_FALSE(m.CONNECTION.IsToBeExported());
  EXPECT_EQ(m.CONNECTION.HostPortType(), 0);
}

TYPED_TEST(Multiports, AnExportedMultiportHandsItsArrayItsHostPortType) {
  auto& m = this->multiport;
  m.SetDirection(KX_InputPort);
  m.HostPortType(3);
  this->connect("x");
  EXPECT_EQ(m.CONNECTION.Direction(), KX_InputPort);
  EXPECT_TRUE(m.CONNECTION.IsToBeExported());
  EXPECT_EQ(m.CONNECTION.HostPortType(), 3);
  m.SetDirection(KX_OutputPort);  // copied again at every connection
  this->connect("y");
  EXPECT_EQ(m.CONNECTION.Direction(), KX_OutputPort);
}

TYPED_TEST(Multiports, DisconnectingRemovesThePortAndAReconnectionGetsANewOne) {
  auto& m = this->multiport;
  this->connect("a");
  auto* b = this->connect("b");
  this->connect("c");
  ASSERT_TRUE(m.Disconnect("B"));
  EXPECT_EQ(this->connectionCount(), 2);
  EXPECT_EQ(m.PortCount(false), 3);
  int index = 2;
  EXPECT_EQ(m.GetPort(index, false), m.FindConnectionPort("c"));
  EXPECT_FALSE(m.Disconnect("b"));
  auto* again = this->connect("b");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(m.PortCount(false), 4);
  (void)b;  // destroyed by the disconnection; only its absence is checked
}

// A name that is not connected has no port, and asking for it creates none:
// no stray port is counted or handed out, and none is freed by the next
// connection while a caller still holds it (the sanitizer build would catch
// the use of a freed port below).
TYPED_TEST(Multiports, FindingAnUnconnectedNameGivesNoPortAndCreatesNone) {
  auto& m = this->multiport;
  EXPECT_EQ(m.FindConnectionPort("y"), nullptr);
  EXPECT_EQ(this->connectionCount(), 0);
  EXPECT_EQ(m.CONNECTION.SlotCount(), 0u);
  EXPECT_EQ(m.PortCount(false), 1);
  const std::vector<KX_Type*> before = this->ports();
  EXPECT_EQ(before, std::vector<KX_Type*>{&m});

  auto* x = this->connect("x");
  ASSERT_NE(x, nullptr);
  for (KX_Type* port : before) EXPECT_GE(port->PortCount(false), 1);
  EXPECT_EQ(m.PortCount(false), 2);
  EXPECT_EQ(this->ports(), (std::vector<KX_Type*>{&m, x}));
  EXPECT_EQ(m.FindConnectionPort("y"), nullptr);
  EXPECT_EQ(m.PortCount(false), 2);
}

TYPED_TEST(Multiports, ANameAskedForBeforeItsConnectionGetsItsPortWhenConnected) {
  auto& m = this->multiport;
  this->connect("a");
  EXPECT_EQ(m.FindConnectionPort("b"), nullptr);
  const std::vector<KX_Type*> before = this->ports();
  ASSERT_EQ(before.size(), 2u);
  auto* b = this->connect("b");
  ASSERT_NE(b, nullptr);
  for (KX_Type* port : before) EXPECT_GE(port->PortCount(false), 1);
  EXPECT_EQ(m.FindConnectionPort("b"), b);
  EXPECT_EQ(this->ports(), (std::vector<KX_Type*>{&m, before[1], b}));
}

TYPED_TEST(Multiports, NoNameGivesNoPort) {
  this->connect("a");
  EXPECT_EQ(this->multiport.CreateConnectionPort(nullptr, 0), nullptr);
  EXPECT_EQ(this->multiport.FindConnectionPort(nullptr), nullptr);
  EXPECT_EQ(this->connectionCount(), 1);
}

TYPED_TEST(Multiports, NoMemoryGivesNoPortAndALaterConnectionGetsOne) {
  kxhost::failAllAllocations();
  KX_PortType* refused = this->multiport.CreateConnectionPort("a", 0);
  kxhost::failAllocationAfter(-1);
  EXPECT_EQ(refused, nullptr);
  auto* a = this->connect("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(this->multiport.FindConnectionPort("a"), a);
}

TYPED_TEST(Multiports, HostConnectGoesThroughCreateConnectionPort) {
  EXPECT_TRUE(this->multiport.Connect("c"));
  EXPECT_EQ(this->connectionCount(), 1);
  EXPECT_NE(this->multiport.FindConnectionPort("c"), nullptr);
}

TYPED_TEST(Multiports, DumpStructureIsThePortsOwn) {
  this->multiport.DumpStructure();
  EXPECT_EQ(this->multiport.DumpCount(), 1);
}

// A copy has the connections with ports of its own, reachable at once
// through GetPort, whatever connections it had before.
TYPED_TEST(Multiports, CopyAssignmentGivesTheCopyAPortPerConnection) {
  auto* a = this->connect("a");
  auto* b = this->connect("b");
  TypeParam copy;
  copy.CreateConnectionPort("old", 0);
  copy = this->multiport;
  EXPECT_EQ(copy.ConnectionSet().v(), this->multiport.ConnectionSet().v());
  EXPECT_EQ(copy.CONNECTION.Owner(), &copy);
  EXPECT_EQ(copy.CONNECTION.DeclaredSet(0), &copy.ConnectionSet());
  EXPECT_EQ(copy.PortCount(false), 3);
  std::vector<KX_Type*> copied;
  for (int i = 1; i <= 2; ++i) {
    int index = i;
    copied.push_back(copy.GetPort(index, false));
  }
  for (KX_Type* port : copied) {
    ASSERT_NE(port, nullptr);
    EXPECT_NE(port, a);
    EXPECT_NE(port, b);
  }
  EXPECT_EQ(copied[0], copy.FindConnectionPort("a"));
  EXPECT_EQ(copied[1], copy.FindConnectionPort("b"));
  EXPECT_EQ(copy.FindConnectionPort("old"), nullptr);
  // The source keeps its own ports.
  EXPECT_EQ(this->multiport.FindConnectionPort("a"), a);
  EXPECT_EQ(this->multiport.FindConnectionPort("b"), b);
}

TEST(GenericPortMultiport, EachConnectionPortHasItsProperties) {
  KX_KX_MIGENERICPORT multiport;
  auto* port = dynamic_cast<KX_GENERICPORT*>(multiport.CreateConnectionPort("g", 0));
  ASSERT_NE(port, nullptr);
  ASSERT_EQ(port->PropertyCount(), 3);
  EXPECT_EQ(port->IsConnected(), &port->ISCONNECTED);
}

// A holder's default multiport registers CONNECTION only; a default port
// array is empty and unbound.
TEST(DefaultInstances, MultiportAndPortArray) {
  kxtest::Owned<KX_KX_MOCONTROLPORT> multiport = kxtest::defaultInstance<KX_KX_MOCONTROLPORT>();
  ASSERT_NE(multiport, nullptr);
  EXPECT_EQ(multiport->PropertyCount(), 1);
  EXPECT_EQ(multiport->CONNECTION.SlotCount(), 0u);
  EXPECT_EQ(multiport->RefCount(), 0u);

  using Array = KX_ARRAY_S<KX_CONNECTIONPORT, KX_CONNECTIONPORT>;
  kxtest::Owned<Array> array = kxtest::defaultInstance<Array>();
  ASSERT_NE(array, nullptr);
  EXPECT_FALSE(array->IsRegistered());
  EXPECT_EQ(array->SlotCount(), 0u);
  EXPECT_EQ(array->DeclaredSet(0), nullptr);
}

TEST(PortArrays, NewElementIsAPortWithItsPropertiesAndNoReference) {
  KX_ARRAY_S<KX_GENERICPORT, KX_GENERICPORT> array;
  kxtest::Owned<KX_Type> element(array.NewElement());
  auto* port = dynamic_cast<KX_GENERICPORT*>(element.get());
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->PropertyCount(), 3);
  EXPECT_EQ(port->RefCount(), 0u);
  EXPECT_EQ(&*array, &array);
  EXPECT_EQ(&array.v(), &array);
}

}  // namespace multiports_test
