#!/usr/bin/python3
"""Checks the 32-bit Windows model library as a file, without running it:
its export table, the plain exports and the class of every type with a
factory, the members and statics of its classes (export_members.py), its
resources, its entry point, its imports and the absence of global
constructors. Prints one line per difference and exits with 1 when there is
any, with 0 when the file is as it should be.

Usage: check_dll.py DLL --types packaging/factory_types.txt
"""
import argparse
import os
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

try:
    import pefile
except ImportError:
    sys.exit("check_dll: the Python module pefile is missing (Debian package python3-pefile)")

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from export_rules import is_runtime_name, plain_names, read_factory_types  # noqa: E402
import export_members  # noqa: E402

LIBRARY_NAME = "Orvane220_1.dll"
LANG_EN_GB = 2057
LANG_EN_US = 1033

CONTENT_XML = (b'<?xml version="1.0" encoding="UTF-8"?>\r\n'
               b"<KXHostDLLRscContent>\r\n"
               b"  </Model>\r\n"
               b"</KXHostDLLRscContent>\r\n")

VS_FIXEDFILEINFO_SIGNATURE = 0xFEEF04BD
FIXED_FILE_INFO = {
    "file version": (22 << 16 | 0, 0 << 16 | 22),
    "product version": (22 << 16 | 0, 0 << 16 | 0),
    "flag mask": 0x3F,
    "flags": 0,
    "operating system": 0x00040004,  # VOS_NT_WINDOWS32
    "file type": 2,                  # VFT_DLL
    "file subtype": 0,
    "file date": (0, 0),
}
STRING_TABLE = "080904B0"
VERSION_STRINGS = [
    ("Comments", "Created by Telmarq V7.0"),
    ("CompanyName", ""),
    ("FileDescription", "Orvane220_1"),
    ("FileVersion", "22, 0, 0, 22"),
    ("InternalName", "Orvane220_1"),
    ("LegalTrademarks", ""),
    ("OriginalFilename", "Orvane220_1.dll"),
    ("PrivateBuild", ""),
    ("ProductName", "Orvane220_1"),
    ("ProductVersion", "22, 0, 0, 0"),
    ("SpecialBuild", ""),
]
TRANSLATION = (0x0809, 0x04B0)

MANIFEST_NAMESPACE = "{urn:schemas-microsoft-com:asm.v1}"
RUNTIME_ASSEMBLY = {
    "type": "win32",
    "name": "Microsoft.VC80.CRT",
    "version": "8.0.50727.762",
    "processorArchitecture": "x86",
    "publicKeyToken": "1fc8b3b9a1e18e3b",
}

# The host runtime, the kernel and the compiler's runtime, nothing else.
ALLOWED_IMPORTS = re.compile(r"^(kxhost|kernel32|msvcrt|libstdc\+\+-6|libgcc_s_[a-z0-9]+-1)\.dll$", re.I)
REQUIRED_IMPORTS = {"kxhost.dll", "kernel32.dll"}
# The only constructor the runtime adds to a library: the registration of its
# unwind tables.
RUNTIME_CONSTRUCTORS = {"register_frame_ctor"}
# The compiler aligns a data object to at most this many bytes.
MAX_DATA_ALIGNMENT = 32


class DllChecker:
    def __init__(self, path, types):
        self.path = path
        self.types = types
        self.problems = []
        with open(path, "rb") as dll:
            self.image = dll.read()
        self.pe = pefile.PE(data=self.image, fast_load=True)  # each check parses the directories it reads
        self.symbols = self.coff_symbols() if self.pe.FILE_HEADER.PointerToSymbolTable else None

    def problem(self, text):
        self.problems.append(text)

    # ------------------------------------------------------------ helpers

    def section_of(self, rva):
        return next((s for s in self.pe.sections
                     if s.VirtualAddress <= rva < s.VirtualAddress + max(s.Misc_VirtualSize, s.SizeOfRawData)),
                    None)

    def is_code(self, rva):
        section = self.section_of(rva)
        return section is not None and bool(section.Characteristics & pefile.SECTION_CHARACTERISTICS["IMAGE_SCN_MEM_EXECUTE"])

    def coff_symbols(self):
        """The defined symbols of the image's COFF symbol table as (name, RVA),
        names without the leading underscore that i386 adds."""
        header = self.pe.FILE_HEADER
        underscore = header.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]
        table, count = header.PointerToSymbolTable, header.NumberOfSymbols
        strings = table + 18 * count
        symbols = []
        index = 0
        while index < count:
            raw_name, value, section, _, _, aux = struct.unpack_from("<8sIhHBB", self.image, table + 18 * index)
            if raw_name[:4] == b"\0\0\0\0":
                start = strings + struct.unpack("<I", raw_name[4:])[0]
                raw_name = self.image[start:self.image.index(b"\0", start)]
            name = raw_name.rstrip(b"\0").decode("latin-1")
            if 0 < section <= len(self.pe.sections) and not name.startswith("."):
                symbols.append((name[1:] if underscore and name.startswith("_") else name,
                                self.pe.sections[section - 1].VirtualAddress + value))
            index += 1 + aux
        return symbols

    # ------------------------------------------------------------- checks

    def check_header(self):
        if self.pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
            self.problem(f"machine is {self.pe.FILE_HEADER.Machine:#06x}, not i386 (32-bit Windows)")
        if not self.pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_DLL"]:
            self.problem("the file is not marked as a DLL")
        if self.symbols is None:
            self.problem("the DLL has no COFF symbol table; the checks of the entry point, the constructors "
                         "and the data block lengths need it (the DLL must not be stripped)")

    def export_table(self):
        """(names in table order, name -> RVA), after checking the table's
        name, order and numbering."""
        self.pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"]])
        directory = getattr(self.pe, "DIRECTORY_ENTRY_EXPORT", None)
        if directory is None:
            self.problem("the DLL exports nothing")
            return [], {}
        table = directory.struct
        name = self.pe.get_string_at_rva(table.Name).decode("latin-1")
        if name != LIBRARY_NAME:
            self.problem(f"the export directory names the library {name!r}, not {LIBRARY_NAME!r}")
        if table.Base != 1:
            self.problem(f"export ordinals start at {table.Base}, not at 1")
        if table.NumberOfNames != table.NumberOfFunctions:
            self.problem(f"{table.NumberOfFunctions} exports but {table.NumberOfNames} names: every export needs a name")
        names, addresses = [], {}
        for i in range(table.NumberOfNames):
            export = self.pe.get_string_at_rva(self.pe.get_dword_at_rva(table.AddressOfNames + 4 * i)).decode("latin-1")
            ordinal_index = self.pe.get_word_at_rva(table.AddressOfNameOrdinals + 2 * i)
            if ordinal_index != i:
                self.problem(f"export {export!r} is name {i + 1} but has ordinal {ordinal_index + table.Base}")
            names.append(export)
            addresses[export] = self.pe.get_dword_at_rva(table.AddressOfFunctions + 4 * ordinal_index)
        for before, after in zip(names, names[1:]):
            if before.encode() >= after.encode():
                self.problem(f"export names out of order: {before!r} before {after!r}")
        return names, addresses

    def check_export_names(self, names):
        functions, data = plain_names(self.types)
        plain = set(functions) | set(data)
        for name in names:
            if is_runtime_name(name):
                self.problem(f"exports {name!r}, a part of the C++ runtime")
            elif not name.startswith("_Z") and name not in plain:
                self.problem(f"exports {name!r}, neither a C++ member nor a plain export of a listed type "
                             "(a decorated name, or a type missing from the list?)")

    def check_members(self, names):
        """Every member of the library's classes, and the function-local
        statics of its members with their guard words."""
        for what in export_members.missing(export_members.symbols(names, self.types), self.types):
            self.problem(f"does not export {what}")

    def check_plain_exports(self, addresses):
        functions, _ = plain_names(self.types)
        for name in functions:
            if name not in addresses:
                self.problem(f"does not export {name!r}")
            elif not self.is_code(addresses[name]):
                self.problem(f"{name!r} is not a function (RVA {addresses[name]:#x} lies outside code)")
        for type_name, length in self.types:
            compatibility = f"_Compatibility{type_name}"
            if compatibility not in addresses:
                self.problem(f"does not export {compatibility!r}")
            elif self.is_code(addresses[compatibility]):
                self.problem(f"{compatibility!r} lies in code, not in data")
            else:
                value = struct.unpack("<i", self.pe.get_data(addresses[compatibility], 4))[0]
                if value != 6:
                    self.problem(f"{compatibility!r} is {value}, not 6")
            block = f"_JacData{type_name}"
            if block not in addresses:
                self.problem(f"does not export {block!r}")
            elif self.is_code(addresses[block]):
                self.problem(f"{block!r} lies in code, not in data")
            elif self.symbols is not None:
                self.check_block_length(block, addresses[block], length)

    def check_type_classes(self, addresses):
        """Each type with a factory exports its class (virtual table and type
        information), for hosts and libraries that build on it."""
        for type_name, _ in self.types:
            class_name = f"KX_{type_name}"
            mangled = f"{len(class_name)}{class_name}"
            for prefix, what in (("_ZTV", "virtual table"), ("_ZTI", "type information")):
                if prefix + mangled not in addresses:
                    self.problem(f"does not export the {what} of {class_name} ({prefix + mangled!r})")

    def check_block_length(self, name, rva, length):
        """A PE file records no object sizes: the block must fit its section,
        no other object may start inside it, and the next one must start
        within the alignment padding after it."""
        section = self.section_of(rva)
        end = rva + length
        if end > section.VirtualAddress + section.SizeOfRawData:
            self.problem(f"{name!r} runs past the end of its section: shorter than {length} bytes")
            return
        following = [(address, symbol) for symbol, address in self.symbols if rva < address]
        inside = [symbol for address, symbol in following if address < end]
        if inside:
            self.problem(f"{name!r} is shorter than {length} bytes: {inside[0]!r} starts inside it")
        next_start = min([address for address, _ in following] +
                         [section.VirtualAddress + section.Misc_VirtualSize])
        if next_start >= end + MAX_DATA_ALIGNMENT:
            self.problem(f"{name!r} is followed by {next_start - end} unclaimed bytes: longer than {length} bytes?")

    def resources(self):
        """(type, name, language) -> bytes."""
        self.pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
        found = {}
        directory = getattr(self.pe, "DIRECTORY_ENTRY_RESOURCE", None)
        for kind in directory.entries if directory else []:
            for name in kind.directory.entries:
                for language in name.directory.entries:
                    key = (str(kind.name) if kind.name else kind.id,
                           str(name.name) if name.name else name.id, language.id)
                    found[key] = self.pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
        return found

    def check_resources(self):
        resources = self.resources()
        content = ("CONTENT", "XML", LANG_EN_GB)
        version = (pefile.RESOURCE_TYPE["RT_VERSION"], 1, LANG_EN_GB)
        manifest = (pefile.RESOURCE_TYPE["RT_MANIFEST"], 2, LANG_EN_US)
        for extra in sorted(set(resources) - {content, version, manifest}, key=str):
            self.problem(f"unexpected resource (type, name, language) {extra}")
        for wanted, what in ((content, "CONTENT/XML"), (version, "version"), (manifest, "manifest")):
            if wanted not in resources:
                self.problem(f"no {what} resource as (type, name, language) {wanted}")
        if content in resources and resources[content] != CONTENT_XML:
            self.problem(f"CONTENT/XML is {resources[content]!r} ({len(resources[content])} bytes), "
                         f"not {CONTENT_XML!r} ({len(CONTENT_XML)} bytes)")
        if version in resources:
            self.check_version(resources[version])
        if manifest in resources:
            self.check_manifest(resources[manifest])

    def check_version(self, data):
        try:
            root = VersionNode.parse(data, 0)
        except (struct.error, UnicodeDecodeError, ValueError) as error:
            self.problem(f"version resource unreadable: {error}")
            return
        if root.key != "VS_VERSION_INFO" or len(root.value) != 52:
            self.problem(f"version resource starts with {root.key!r} and a {len(root.value)}-byte fixed part")
            return
        fields = struct.unpack("<13I", root.value)
        if fields[0] != VS_FIXEDFILEINFO_SIGNATURE:
            self.problem(f"version fixed part has signature {fields[0]:#x}")
        actual = {
            "file version": tuple(fields[2:4]), "product version": tuple(fields[4:6]), "flag mask": fields[6],
            "flags": fields[7], "operating system": fields[8], "file type": fields[9],
            "file subtype": fields[10], "file date": tuple(fields[11:13]),
        }
        for field, wanted in FIXED_FILE_INFO.items():
            if actual[field] != wanted:
                self.problem(f"version {field} is {actual[field]}, not {wanted}")
        blocks = [child.key for child in root.children]
        if blocks != ["StringFileInfo", "VarFileInfo"]:
            self.problem(f"version blocks are {blocks}, not ['StringFileInfo', 'VarFileInfo']")
            return
        string_info, var_info = root.children
        tables = [table.key for table in string_info.children]
        if tables != [STRING_TABLE]:
            self.problem(f"version string tables are {tables}, not [{STRING_TABLE!r}]")
        else:
            strings = [(entry.key, entry.text()) for entry in string_info.children[0].children]
            if strings != VERSION_STRINGS:
                self.problem(f"version strings are {strings}, not {VERSION_STRINGS}")
            for entry in string_info.children[0].children:
                if entry.value_type != 1:
                    self.problem(f"version string {entry.key!r} is not marked as text")
        translations = [(entry.key, entry.value) for entry in var_info.children]
        if translations != [("Translation", struct.pack("<HH", *TRANSLATION))]:
            self.problem(f"version translations are {translations}, not one pair "
                         f"{TRANSLATION[0]:04X}, {TRANSLATION[1]:04X}")

    def check_manifest(self, data):
        try:
            root = ElementTree.fromstring(data)
        except ElementTree.ParseError as error:
            self.problem(f"manifest is not XML: {error}")
            return
        if root.tag != MANIFEST_NAMESPACE + "assembly":
            self.problem(f"manifest root is {root.tag!r}, not an assembly")
        path = "/".join(MANIFEST_NAMESPACE + tag for tag in ("dependency", "dependentAssembly", "assemblyIdentity"))
        identities = [element.attrib for element in root.findall(path)]
        if identities != [RUNTIME_ASSEMBLY]:
            self.problem(f"manifest dependencies are {identities}, not [{RUNTIME_ASSEMBLY}]")

    def imports(self):
        """(DLL name, function name) -> import address table slot as VA."""
        self.pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
        slots = {}
        for module in getattr(self.pe, "DIRECTORY_ENTRY_IMPORT", []):
            for function in module.imports:
                slots[(module.dll.decode().lower(), function.name.decode() if function.name else None)] = function.address
        return slots

    def check_imports(self, slots):
        modules = {module for module, _ in slots}
        for module in sorted(modules):
            if not ALLOWED_IMPORTS.match(module):
                self.problem(f"imports from {module}: only the host runtime, the kernel and the compiler's runtime belong")
        for module in sorted(REQUIRED_IMPORTS - modules):
            self.problem(f"does not import from {module}")

    def check_entry_point(self, slots):
        entry = self.pe.OPTIONAL_HEADER.AddressOfEntryPoint
        if not self.is_code(entry):
            self.problem(f"the entry point {entry:#x} is not in code")
            return
        slot = slots.get(("kernel32.dll", "DisableThreadLibraryCalls"))
        if slot is None:
            self.problem("does not import DisableThreadLibraryCalls: thread notifications stay on")
        if self.symbols is None:
            return
        symbols = self.symbols
        at_entry = [name for name, address in symbols if address == entry]
        if not any(name.startswith("DllMainCRTStartup") for name in at_entry):
            self.problem(f"the entry point is {at_entry}, not the runtime's DllMainCRTStartup")
        main = [address for name, address in symbols if name == "DllMain@12"]
        if not main:
            self.problem("no DllMain: nothing turns off thread notifications")
            return
        end = min(address for _, address in symbols if address > main[0])
        body = self.pe.get_data(main[0], end - main[0])
        # call dword ptr [slot]: the import's slot as an absolute address
        if slot is not None and b"\xff\x15" + struct.pack("<I", slot) not in body:
            self.problem("DllMain does not call DisableThreadLibraryCalls")

    def check_constructors(self):
        """The runtime runs the list of constructors between __CTOR_LIST__'s
        -1 and the terminating 0 at load."""
        if self.symbols is None:
            return
        symbols = self.symbols
        start = [address for name, address in symbols if name == "__CTOR_LIST__"]
        if not start:
            self.problem("no constructor list (__CTOR_LIST__) found")
            return
        names_at = {}
        for name, address in symbols:
            names_at.setdefault(address, []).append(name)
        image_base = self.pe.OPTIONAL_HEADER.ImageBase
        rva = start[0]
        if self.pe.get_dword_at_rva(rva) != 0xFFFFFFFF:
            self.problem("the constructor list does not start with -1")
            return
        while True:
            rva += 4
            target = self.pe.get_dword_at_rva(rva)
            if target in (0, None):
                break
            names = names_at.get(target - image_base, [f"{target:#x}"])
            if not RUNTIME_CONSTRUCTORS & set(names):
                self.problem(f"runs a global constructor at load: {', '.join(names)}")

    def run(self):
        self.check_header()
        names, addresses = self.export_table()
        self.check_export_names(names)
        self.check_members(names)
        self.check_plain_exports(addresses)
        self.check_type_classes(addresses)
        self.check_resources()
        slots = self.imports()
        self.check_imports(slots)
        self.check_entry_point(slots)
        self.check_constructors()
        return names


class VersionNode:
    """One node of a version resource: a key, a value and child nodes, each
    node starting on a four-byte boundary."""

    def __init__(self, key, value_type, value, children):
        self.key, self.value_type, self.value, self.children = key, value_type, value, children

    def text(self):
        return self.value.decode("utf-16-le").rstrip("\0")

    @staticmethod
    def parse(data, offset):
        length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
        if length < 6 or offset + length > len(data):
            raise ValueError(f"a node at offset {offset} claims {length} bytes")
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        position = align4(key_end + 2)
        value_size = value_length * 2 if value_type == 1 else value_length
        value = data[position:position + value_size]
        position = align4(position + value_size)
        children = []
        end = offset + length
        while position < end:
            child_length = struct.unpack_from("<H", data, position)[0]
            children.append(VersionNode.parse(data, position))
            position = align4(position + child_length)
        return VersionNode(key, value_type, value, children)


def align4(offset):
    return (offset + 3) & ~3


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dll")
    parser.add_argument("--types", required=True, help="the list of types with a factory and their block lengths")
    args = parser.parse_args()
    try:
        checker = DllChecker(args.dll, read_factory_types(args.types))
        names = checker.run()
    except (OSError, ValueError, struct.error, pefile.PEFormatError) as error:
        print(f"check_dll: {args.dll}: cannot be read: {error}", file=sys.stderr)
        return 1
    for text in checker.problems:
        print(f"check_dll: {args.dll}: {text}", file=sys.stderr)
    if checker.problems:
        print(f"check_dll: {args.dll}: FAILED with {len(checker.problems)} difference(s)", file=sys.stderr)
        return 1
    print(f"check_dll: {args.dll}: as it should be ({len(names)} exports, {len(checker.types)} types with a factory)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
