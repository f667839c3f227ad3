/*
 * Reads the symbols of a 64-bit ELF file from a copy of the whole file held in memory, and asks
 * the dynamic loader where a loaded library starts and which exported entry an address falls in.
 * Every structure is read through readAt, so a read past the image's end throws std::runtime_error
 * instead of reading out of bounds. A symbol's value added to loadAddress gives its address in
 * memory. factoryTypes reads the shared list of types once and keeps it.
 */
#include "elf_symbols.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kxtest {

namespace {

// Copies a structure out of the file image, refusing reads past its end.
template <class T>
T readAt(const std::string& image, std::uint64_t offset, const std::string& path) {
  // Comparing the offset with the size first keeps the subtraction from wrapping round; memcpy
  // then copies T without relying on where the bytes are aligned.
  if (offset > image.size() || image.size() - offset < sizeof(T))
    throw std::runtime_error(path + ": truncated ELF file");
  T value;
  std::memcpy(&value, image.data() + offset, sizeof(T));
  return value;
}

}  // namespace

std::vector<ElfSymbol> readSymbols(const std::string& path, SymbolTable table) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  // If the file did not open, the image is empty and seekg on the failed stream makes the next
  // line throw.
  std::string image(file ? static_cast<std::size_t>(file.tellg()) : 0, '\0');
  if (!file.seekg(0) || !file.read(image.data(), static_cast<std::streamsize>(image.size())))
    throw std::runtime_error("cannot read " + path);
  const auto header = readAt<Elf64_Ehdr>(image, 0, path);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    throw std::runtime_error(path + " is not a 64-bit ELF file");

  const unsigned wanted = table == SymbolTable::Dynamic ? SHT_DYNSYM : SHT_SYMTAB;
  // Only the first section of the wanted type is read; any later one is ignored.
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    const auto section = readAt<Elf64_Shdr>(image, header.e_shoff + std::uint64_t{i} * header.e_shentsize, path);
    if (section.sh_type != wanted) continue;
    // sh_link holds the index of the string-table section that the symbols' names point into.
    const auto strings = readAt<Elf64_Shdr>(image, header.e_shoff + std::uint64_t{section.sh_link} * header.e_shentsize, path);
    std::vector<ElfSymbol> symbols;
    // Entry 0 of an ELF symbol table is the null symbol, so it comes through with an empty name
    // and defined false.
    for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
      const auto entry = readAt<Elf64_Sym>(image, section.sh_offset + at, path);
      if (entry.st_name >= strings.sh_size) throw std::runtime_error(path + ": symbol name out of range");
      const std::uint64_t nameAt = strings.sh_offset + entry.st_name;
      if (nameAt >= image.size()) throw std::runtime_error(path + ": truncated ELF file");
      ElfSymbol symbol;
      symbol.name = image.c_str() + nameAt;  // the string table ends with a NUL
      symbol.value = entry.st_value;
      symbol.size = entry.st_size;
      symbol.type = ELF64_ST_TYPE(entry.st_info);
      symbol.defined = entry.st_shndx != SHN_UNDEF;
      symbols.push_back(symbol);
    }
    return symbols;
  }
  throw std::runtime_error(path + " has no " + (table == SymbolTable::Dynamic ? "dynamic" : "full") +
                           " symbol table");
}

std::uintptr_t loadAddress(const kxhost::ModelLibrary& library, const std::string& exportedName) {
  Dl_info info{};
  link_map* map = nullptr;
  void* address = library.symbol(exportedName);
  if (address == nullptr || dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
      map == nullptr)
    throw std::runtime_error("cannot locate " + exportedName + " in " + library.path());
  // l_addr is the amount the loader added to the file's addresses, so a symbol's value plus it
  // gives that symbol's address in memory.
  return map->l_addr;
}

ElfSymbol exportedSymbol(const void* address) {
  Dl_info info{};
  void* found = nullptr;
  ElfSymbol symbol;
  // When no symbol covers the address, the result keeps its defaults: empty name, size 0, type 0
  // and defined false. Value is never filled in here.
  if (dladdr1(address, &info, &found, RTLD_DL_SYMENT) != 0 && found != nullptr) {
    const auto* entry = static_cast<const ElfW(Sym)*>(found);
    symbol.name = info.dli_sname ? info.dli_sname : "";
    symbol.size = entry->st_size;
    symbol.type = ELF64_ST_TYPE(entry->st_info);
    symbol.defined = true;
  }
  return symbol;
}

const std::vector<FactoryType>& factoryTypes() {
  // Built on the first call; if building throws, the next call tries again. Text after a '#' is
  // dropped, and a line without both a name and a byte count is skipped.
  static const std::vector<FactoryType> types = [] {
    std::ifstream list(KX_FACTORY_TYPES);
    if (!list) throw std::runtime_error("cannot read " KX_FACTORY_TYPES);
    std::vector<FactoryType> read;
    std::string line;
    while (std::getline(list, line)) {
      line = line.substr(0, line.find('#'));
      std::istringstream fields(line);
      FactoryType type;
      if (fields >> type.name >> type.jacDataBytes) read.push_back(type);
    }
    return read;
  }();
  return types;
}

}  // namespace kxtest
