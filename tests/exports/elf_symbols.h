// The symbols of a shared library as its file lists them, and helpers to read
// the library's exported data once it is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/driver.h"

namespace kxtest {

struct ElfSymbol {
  std::string name;
  std::uint64_t value = 0;  // offset from the load address
  std::uint64_t size = 0;
  unsigned type = 0;        // STT_*
  bool defined = false;
};

enum class SymbolTable { Dynamic, Full };

// The symbols of the file's dynamic table (what it exports) or of its full
// table (its local symbols too); throws std::runtime_error when the file is
// not a readable 64-bit ELF file or lacks the table.
std::vector<ElfSymbol> readSymbols(const std::string& path, SymbolTable table);

// The address at which a loaded library starts, found through one of its
// exported names.
std::uintptr_t loadAddress(const kxhost::ModelLibrary& library, const std::string& exportedName);

// The symbol-table entry of an exported address: its size and type.
ElfSymbol exportedSymbol(const void* address);

struct FactoryType {
  std::string name;
  std::size_t jacDataBytes;
};

// The types with a factory that the library builds, from the list that the
// tests and the Windows checks share.
const std::vector<FactoryType>& factoryTypes();

}  // namespace kxtest
