#!/usr/bin/python3
"""The DLL checker passes the real 32-bit library and rejects copies of it
with one deliberate fault each, naming the fault.

Usage: check_dll_test.py DLL FACTORY_TYPES
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

PACKAGING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging")
sys.path.insert(0, PACKAGING)
import check_dll  # noqa: E402
from export_rules import read_factory_types  # noqa: E402

DLL, TYPES = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)


def replace_once(image, old, new):
    assert len(old) == len(new)
    assert image.count(old) == 1, f"{old!r} occurs {image.count(old)} times"
    return image.replace(old, new)


def utf16(text):
    return text.encode("utf-16-le")


def file_offset(checker, rva):
    return checker.pe.get_offset_from_rva(rva)


def symbol_rva(checker, name):
    return next(address for symbol, address in checker.symbols if symbol == name)


def patch_dword(image, offset, value):
    return image[:offset] + struct.pack("<I", value) + image[offset + 4:]


def break_compatibility(image, checker):
    return patch_dword(image, file_offset(checker, symbol_rva(checker, "_CompatibilityDOMAIN")), 5)


def add_constructor(image, checker):
    """Lists an exported function as the first constructor to run at load."""
    entry = symbol_rva(checker, "__CTOR_LIST__") + 4
    return patch_dword(image, file_offset(checker, entry),
                       checker.pe.OPTIONAL_HEADER.ImageBase + symbol_rva(checker, "DOMAINFactory"))


def rename_library(image, checker):
    checker.export_table()
    offset = file_offset(checker, checker.pe.DIRECTORY_ENTRY_EXPORT.struct.Name)
    assert image[offset:offset + 16] == b"Orvane220_1.dll\0"
    return image[:offset] + b"Orvane220_2.dll\0" + image[offset + 16:]


def skip_disable_thread_calls(image, checker):
    """Turns DllMain's call through the import slot into no-ops."""
    slot = next(address for (_, name), address in checker.imports().items() if name == "DisableThreadLibraryCalls")
    return replace_once(image, b"\xff\x15" + struct.pack("<I", slot), b"\x90" * 6)


BROKEN_COPIES = [
    ("version string", lambda image, _: replace_once(image, utf16("22, 0, 0, 22\0"), utf16("22, 0, 0, 23\0")),
     "version strings are"),
    ("fixed file version", lambda image, _: replace_once(image, struct.pack("<4H", 0, 22, 22, 0),
                                                         struct.pack("<4H", 0, 22, 21, 0)),
     "version file version is"),
    ("content text", lambda image, _: replace_once(image, b"  </Model>\r\n", b"  </Modal>\r\n"), "CONTENT/XML is"),
    ("manifest version", lambda image, _: replace_once(image, b"8.0.50727.762", b"8.0.50727.763"),
     "manifest dependencies are"),
    ("renamed factory", lambda image, _: replace_once(image, b"\0DOMAINFactory\0", b"\0DOMAINFactorx\0"),
     "does not export 'DOMAINFactory'"),
    ("class not exported", lambda image, _: replace_once(image, b"\0_ZTV17KX_DISTRIBUTION3D\0",
                                                         b"\0_ZTV17KX_DISTRIBUTION3E\0"),
     "does not export the virtual table of KX_DISTRIBUTION3D"),
    ("library name", rename_library, "export directory names the library 'Orvane220_2.dll'"),
    ("compatibility number", break_compatibility, "'_CompatibilityDOMAIN' is 5, not 6"),
    ("global constructor", add_constructor, "runs a global constructor at load: DOMAINFactory"),
    ("thread notifications", skip_disable_thread_calls, "DllMain does not call DisableThreadLibraryCalls"),
    ("renamed member", lambda image, _: replace_once(image, b"\0_ZN9KX_DOMAIN14KX_ContainerIdEv\0",
                                                     b"\0_ZN9KX_DOMAIN14KX_ContainerIxEv\0"),
     "does not export KX_DOMAIN::KX_ContainerId"),
    ("renamed guard word", lambda image, _: replace_once(image, b"\0_ZGVZN9KX_DOMAIN16UnionFn117001184EvE6result\0",
                                                         b"\0_ZGVZN9KX_DOMAIN16UnionFn117001184EvE6resulx\0"),
     "does not export guard variable for KX_DOMAIN::UnionFn117001184()::result"),
]


def check(path):
    return subprocess.run([sys.executable, os.path.join(PACKAGING, "check_dll.py"), path, "--types", TYPES],
                          capture_output=True, text=True)


class CheckDll(unittest.TestCase):
    def test_accepts_the_built_library(self):
        result = check(DLL)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_rejects_each_broken_copy_naming_the_fault(self):
        with open(DLL, "rb") as dll:
            original = dll.read()
        checker = check_dll.DllChecker(DLL, read_factory_types(TYPES))
        with tempfile.TemporaryDirectory() as folder:
            for fault, damage, message in BROKEN_COPIES:
                with self.subTest(fault):
                    path = os.path.join(folder, "Orvane220_1.dll")
                    with open(path, "wb") as copy:
                        copy.write(damage(original, checker))
                    result = check(path)
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(message, result.stderr)


if __name__ == "__main__":
    if DLL is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1], verbosity=2)
