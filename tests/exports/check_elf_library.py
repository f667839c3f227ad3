#!/usr/bin/python3
"""Checks the Linux model library as a file: it exports every member of its
classes and the function-local statics of its members with their guard words
(packaging/export_members.py), nothing of the C++ runtime, and loading it runs
no constructor of its own (its .init_array holds only the compiler's
frame_dummy and, in sanitizer builds, the sanitizers' module constructors,
which run at the reserved priority 99).

Usage: check_elf_library.py LIBRARY.so FACTORY_TYPES
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging"))
from export_members import exported_names, missing, symbols  # noqa: E402
from export_rules import is_runtime_name, read_factory_types  # noqa: E402

RUNTIME_CONSTRUCTOR = re.compile(r"^(frame_dummy|_sub_I_00099_\d+)$")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def runtime_exports(names):
    return [name for name in names if is_runtime_name(name)]


def constructors(library):
    """The functions that .init_array lists, by name."""
    section = re.search(r"\.init_array\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)",
                        run("readelf", "-SW", library))
    if not section:
        return []
    start, size = int(section.group(1), 16), int(section.group(2), 16)
    # In a shared library every entry is a relative relocation whose addend is
    # the function's address.
    targets = []
    for line in run("readelf", "-rW", library).splitlines():
        fields = line.split()
        if len(fields) >= 4 and re.fullmatch(r"[0-9a-f]+", fields[0]) and start <= int(fields[0], 16) < start + size:
            targets.append(int(fields[-1], 16))
    functions = {}
    for line in run("nm", library).splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in "tT":
            functions.setdefault(int(fields[0], 16), fields[2])
    if len(targets) != size // 8:
        sys.exit(f"check_elf_library: {library}: cannot resolve the {size // 8} entries of .init_array")
    return [functions.get(target, hex(target)) for target in targets]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    library, types = sys.argv[1], read_factory_types(sys.argv[2])
    names = exported_names(library)
    problems = [f"does not export {what}" for what in missing(symbols(names, types), types)]
    problems += [f"exports {name}, a part of the C++ runtime" for name in runtime_exports(names)]
    problems += [f"runs a global constructor at load: {name}"
                 for name in constructors(library) if not RUNTIME_CONSTRUCTOR.match(name)]
    for problem in problems:
        print(f"check_elf_library: {library}: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"check_elf_library: {library}: exports every member, no runtime names, and runs no constructor of its own")
    return 0


if __name__ == "__main__":
    sys.exit(main())
