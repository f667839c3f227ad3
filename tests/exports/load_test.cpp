// Loading the library runs none of its code and builds no static: every guard
// word of its function-local statics still reads zero, and the host heap is
// untouched, until an instance asks for a static.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "elf_symbols.h"
#include "host/driver.h"
#include "host/heap.h"

namespace load_test {

// The guard words of the library's function-local statics: "guard variable
// for ..." in its symbol table.
std::vector<kxtest::ElfSymbol> guardWords() {
  std::vector<kxtest::ElfSymbol> guards;
  for (const kxtest::ElfSymbol& entry : kxtest::readSymbols(KX_LIBRARY_PATH, kxtest::SymbolTable::Full))
    if (entry.defined && entry.name.rfind("_ZGV", 0) == 0) guards.push_back(entry);
  return guards;
}

std::vector<std::string> setGuardWords(const kxhost::ModelLibrary& library) {
  const std::uintptr_t base = kxtest::loadAddress(library, kxtest::factoryTypes().front().name + "Factory");
  std::vector<std::string> set;
  for (const kxtest::ElfSymbol& guard : guardWords()) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(base + guard.value);
    for (std::uint64_t i = 0; i < guard.size; ++i)
      if (bytes[i] != 0) {
        set.push_back(guard.name);
        break;
      }
  }
  return set;
}

// Runs in a fresh process of its own, in which nothing has loaded the library
// yet; returns the number of differences, each told on stderr.
int loadAndUnloadWithoutAnInstance() {
  if (dlopen(KX_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD) != nullptr) {
    std::fprintf(stderr, "the library was loaded before the test began\n");
    return 1;
  }
  int differences = 0;
  const kxhost::HeapStats before = kxhost::heapStats();
  {
    const kxhost::ModelLibrary library(KX_LIBRARY_PATH);
    for (const std::string& guard : setGuardWords(library)) {
      std::fprintf(stderr, "built at load: the static guarded by %s\n", guard.c_str());
      ++differences;
    }
    if (kxhost::heapStats().allocations != before.allocations) {
      std::fprintf(stderr, "loading allocated from the host heap\n");
      ++differences;
    }
  }
  const kxhost::HeapStats after = kxhost::heapStats();
  if (after.allocations != before.allocations || after.frees != before.frees) {
    std::fprintf(stderr, "unloading used the host heap\n");
    ++differences;
  }
  return differences;
}

TEST(LoadBehaviour, LibraryHasFunctionLocalStaticsToWatch) {
  EXPECT_FALSE(guardWords().empty()) << "no guard words in the library's symbol table";
}

TEST(LoadBehaviour, LoadingAndUnloadingWithoutAnInstanceBuildsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(loadAndUnloadWithoutAnInstance()), testing::ExitedWithCode(0), "");
}

// The other side: the guard words that the test above reads are the real
// ones, since running a domain builds the statics behind some of them.
TEST(LoadBehaviour, RunningADomainBuildsItsStatics) {
  const kxhost::ModelLibrary library(KX_LIBRARY_PATH);
  {
    kxhost::Session session(library);
    session.create("DOMAIN");
    session.run();
  }
  EXPECT_FALSE(setGuardWords(library).empty());
}

}  // namespace load_test
