// The four plain exports of each generic type, found by name as the host
// finds them: the factory, the property-info integer, the compatibility
// number and the opaque data block.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/heap.h"
#include "library.h"

namespace plain_exports_test {

// One row per type: the prefix of its exported symbols, its container id, and the byte size
// expected for its _JacData symbol.
struct PlainExports {
  const char* type;
  const char* id;
  std::size_t jacDataBytes;
};

const std::vector<PlainExports> kTypes = {
    {"GENERICMODEL", "Model GENERICMODEL\tV7.0", 228},
    {"GENERICSTRUCTURE", "Structure GENERICSTRUCTURE\tV7.0", 540},
    {"GENERICSTREAM", "Model GENERICSTREAM\tV7.0", 1140},
    {"GENERICCONTROLSIGNAL", "Model GENERICCONTROLSIGNAL\tV7.0", 380},
    {"CONTROLSIGNAL", "Model CONTROLSIGNAL\tV7.0", 364},
    {"GENERICCONNECTION", "Model GENERICCONNECTION\tV7.0", 1196},
    {"CONNECTION", "Model CONNECTION\tV7.0", 348},
};

// A missing symbol is reported as a failed expectation carrying its name, and null is returned, so
// each caller still asserts on the result.
void* symbol(const std::string& name) {
  void* address = kxtest::modelLibrary().symbol(name);
  EXPECT_NE(address, nullptr) << name;
  return address;
}

// The size the library's symbol table gives the exported object at address.
std::size_t symbolSize(const void* address) {
  Dl_info info{};
  void* entry = nullptr;
  // With RTLD_DL_SYMENT, dladdr1 sets entry to the symbol-table entry of the object holding the
  // address; on failure 0 is returned, which never equals a nonzero expected size.
  if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr) return 0;
  return static_cast<const ElfW(Sym)*>(entry)->st_size;
}

using Factory = KX_ModelType* (*)();
using PropertyInfo = std::int32_t* (*)();

// The factory's instance carries one reference, unlike default instances and dummies, which start
// at zero; Owned's Release gives it back.
TEST(PlainExports, FactoryReturnsAnInstanceHoldingOneReference) {
  for (const PlainExports& t : kTypes) {
    SCOPED_TRACE(t.type);
    auto factory = reinterpret_cast<Factory>(symbol(std::string(t.type) + "Factory"));
    ASSERT_NE(factory, nullptr);
    kxtest::Owned<KX_ModelType> instance(factory());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->RefCount(), 1u);
    EXPECT_STREQ(instance->KX_DefaultDESCRIPTION(), t.id);
  }
}

TEST(PlainExports, FactoryWithoutMemoryConstructsNothing) {
  auto factory = reinterpret_cast<Factory>(symbol("GENERICSTREAMFactory"));
  ASSERT_NE(factory, nullptr);
  // Taking the counters before and after shows that exactly one allocation was refused and that no
  // partly built object was left live.
  const kxhost::HeapStats before = kxhost::heapStats();
  kxhost::failAllAllocations();
  KX_ModelType* instance = factory();
  kxhost::failAllocationAfter(-1);
  EXPECT_EQ(instance, nullptr);
  const kxhost::HeapStats after = kxhost::heapStats();
  EXPECT_EQ(after.refused, before.refused + 1);
  EXPECT_EQ(after.liveBlocks, before.liveBlocks);
}

TEST(PlainExports, ReleasingAnInstanceReturnsItsMemory) {
  const long long before = kxhost::heapStats().liveBlocks;
  // Releasing the only reference must free every block the instance took.
  kxtest::instanceOf("GENERICSTREAM").reset();
  EXPECT_EQ(kxhost::heapStats().liveBlocks, before);
}

// Each type's integer sits at the same address on every call, holds zero, and is not disturbed by
// creating an instance; the set's size shows that no two types share one.
TEST(PlainExports, PropertyInfoIsOneStableZeroIntegerPerType) {
  std::set<std::int32_t*> addresses;
  for (const PlainExports& t : kTypes) {
    SCOPED_TRACE(t.type);
    auto propertyInfo = reinterpret_cast<PropertyInfo>(symbol(std::string(t.type) + "PropertyInfo"));
    ASSERT_NE(propertyInfo, nullptr);
    std::int32_t* value = propertyInfo();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(propertyInfo(), value);
    EXPECT_EQ(*value, 0);
    kxtest::instanceOf(t.type).reset();  // creating an instance leaves it alone
    EXPECT_EQ(*value, 0);
    addresses.insert(value);
  }
  EXPECT_EQ(addresses.size(), kTypes.size());
}

TEST(PlainExports, PropertyInfoIsTheHostsToWrite) {
  auto propertyInfo = reinterpret_cast<PropertyInfo>(symbol("CONNECTIONPropertyInfo"));
  ASSERT_NE(propertyInfo, nullptr);
  *propertyInfo() = 42;
  EXPECT_EQ(*propertyInfo(), 42);
  *propertyInfo() = 0;
}

TEST(PlainExports, CompatibilityIsSixInFourBytes) {
  for (const PlainExports& t : kTypes) {
    SCOPED_TRACE(t.type);
    const auto* compatibility = static_cast<const std::int32_t*>(symbol(std::string("_Compatibility") + t.type));
    ASSERT_NE(compatibility, nullptr);
    EXPECT_EQ(*compatibility, 6);
    // The symbol's size is checked as well as its value, so a wider object holding 6 would fail.
    EXPECT_EQ(symbolSize(compatibility), sizeof(std::int32_t));
  }
}

TEST(PlainExports, JacDataBlocksHaveTheirLengths) {
  for (const PlainExports& t : kTypes) {
    SCOPED_TRACE(t.type);
    const void* block = symbol(std::string("_JacData") + t.type);
    ASSERT_NE(block, nullptr);
    // Only the block's length is checked, never its contents.
    EXPECT_EQ(symbolSize(block), t.jacDataBytes);
  }
}

}  // namespace plain_exports_test
