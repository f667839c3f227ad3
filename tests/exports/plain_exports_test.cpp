// The plain exports of every type with a factory, found by name in the
// library loaded by path, as the host finds them.
#include <gtest/gtest.h>
#include <elf.h>

#include <cstdint>
#include <set>
#include <string>

#include "elf_symbols.h"
#include "host/driver.h"

namespace plain_exports_test {

using PropertyInfo = std::int32_t* (*)();

class EveryFactoryType : public testing::Test {
 protected:
  const kxhost::ModelLibrary library{KX_LIBRARY_PATH};

  // Records a failure for a missing export but still returns null, so the caller skips the checks
  // that need it.
  void* symbol(const std::string& name) const {
    void* address = library.symbol(name);
    EXPECT_NE(address, nullptr) << "the library does not export " << name;
    return address;
  }
};

TEST_F(EveryFactoryType, HasItsFunctionsAndData) {
  for (const kxtest::FactoryType& type : kxtest::factoryTypes()) {
    SCOPED_TRACE(type.name);
    // Both functions must appear as STT_FUNC in the loaded library's dynamic symbol table.
    for (const std::string& function : {type.name + "Factory", type.name + "PropertyInfo"}) {
      if (const void* address = symbol(function)) {
        EXPECT_EQ(kxtest::exportedSymbol(address).type, STT_FUNC) << function;
      }
    }

    // The compatibility integer must read 6 and be a single 4-byte object.
    if (const auto* compatibility = static_cast<const std::int32_t*>(symbol("_Compatibility" + type.name))) {
      EXPECT_EQ(*compatibility, 6);
      const kxtest::ElfSymbol entry = kxtest::exportedSymbol(compatibility);
      EXPECT_EQ(entry.type, STT_OBJECT);
      EXPECT_EQ(entry.size, 4u);
    }
    // The data block's size must equal the byte count that the shared list gives for this type.
    if (const void* block = symbol("_JacData" + type.name)) {
      const kxtest::ElfSymbol entry = kxtest::exportedSymbol(block);
      EXPECT_EQ(entry.type, STT_OBJECT);
      EXPECT_EQ(entry.size, type.jacDataBytes);
    }
  }
}

TEST_F(EveryFactoryType, FactoryReturnsAnInstanceOfItsTypeHoldingOneReference) {
  for (const kxtest::FactoryType& type : kxtest::factoryTypes()) {
    SCOPED_TRACE(type.name);
    // A new instance must hold exactly one reference, which Release hands back, and its default
    // description must name its own type.
    KX_ModelType* instance = library.createInstance(type.name);
    EXPECT_EQ(instance->RefCount(), 1u);
    EXPECT_EQ(kxhost::typeNameOfContainerId(instance->KX_DefaultDESCRIPTION()), type.name);
    instance->Release();
  }
}

TEST_F(EveryFactoryType, PropertyInfoIsAnIntegerOfItsOwnThatStaysZero) {
  std::set<const std::int32_t*> seen;
  for (const kxtest::FactoryType& type : kxtest::factoryTypes()) {
    SCOPED_TRACE(type.name);
    auto propertyInfo = reinterpret_cast<PropertyInfo>(symbol(type.name + "PropertyInfo"));
    if (propertyInfo == nullptr) continue;
    const std::int32_t* value = propertyInfo();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 0);
    // seen holds every integer returned so far, so a pointer that appears again means two types
    // share one integer.
    EXPECT_TRUE(seen.insert(value).second) << "shares its integer with another type";
    // Creating and releasing an instance must leave both the returned pointer and its zero value
    // unchanged.
    library.createInstance(type.name)->Release();
    EXPECT_EQ(propertyInfo(), value);
    EXPECT_EQ(*value, 0) << "creating an instance wrote it";
  }
}

// The list of types is what every check of the exports walks: a factory that
// the library exports and the list lacks would go unchecked.
TEST_F(EveryFactoryType, IsListedWhenItsFactoryIsExported) {
  std::set<std::string> listed;
  for (const kxtest::FactoryType& type : kxtest::factoryTypes()) listed.insert(type.name + "Factory");
  std::set<std::string> exported;
  for (const kxtest::ElfSymbol& entry : kxtest::readSymbols(KX_LIBRARY_PATH, kxtest::SymbolTable::Dynamic)) {
    const std::string suffix = "Factory";
    // Only defined function symbols ending in Factory count. The length test rules out a bare
    // "Factory" and keeps compare in range.
    if (entry.defined && entry.type == STT_FUNC && entry.name.size() > suffix.size() &&
        entry.name.compare(entry.name.size() - suffix.size(), suffix.size(), suffix) == 0)
      exported.insert(entry.name);
  }
  // Comparing the whole sets fails both for an exported factory the list lacks and for a listed
  // type whose factory the library does not export.
  EXPECT_EQ(exported, listed);
}

}  // namespace plain_exports_test
