#!/usr/bin/python3
"""Writes the module-definition file of the Windows model library from the
library's object files and exports/orvane.map, so that the DLL exports exactly
the names that the version script exports on Linux.

A name is exported when it is defined in an object and matches a pattern of
the map's global section: patterns inside extern "C++" match the demangled
name (quoted ones literally), the others match the raw name.
"""
import argparse
import fnmatch
import re
import subprocess
import sys

# nm's letters for defined data: uninitialised, initialised, read-only, small.
DATA_KINDS = "BDRGS"


def read_map(path):
    """The global patterns of a version script: (C++ globs, C++ literals,
    raw globs)."""
    text = re.sub(r"/\*.*?\*/", "", open(path).read(), flags=re.S)
    match = re.search(r"global\s*:(.*?)local\s*:", text, flags=re.S)
    if not match:
        sys.exit(f"{path}: no global section followed by a local one")
    section = match.group(1)
    cxx_globs, cxx_literals = [], []
    for block in re.findall(r'extern\s+"C\+\+"\s*\{(.*?)\}\s*;', section, flags=re.S):
        for entry in filter(None, (e.strip() for e in block.split(";"))):
            if entry.startswith('"'):
                cxx_literals.append(entry.strip('"'))
            else:
                cxx_globs.append(entry)
    rest = re.sub(r'extern\s+"C\+\+"\s*\{.*?\}\s*;', "", section, flags=re.S)
    raw_globs = [e.strip() for e in rest.split(";") if e.strip()]
    return cxx_globs, cxx_literals, raw_globs


def defined_symbols(nm, objects, leading_underscore):
    """(raw name, demangled name, is data) of every global symbol defined in
    the objects, once each."""
    def listing(demangle):
        command = [nm, "--defined-only", "--extern-only", "--no-sort"]
        if demangle:
            command.append("--demangle")
        return subprocess.run(command + objects, check=True, capture_output=True, text=True).stdout.splitlines()

    symbols = {}
    for raw_line, demangled_line in zip(listing(False), listing(True)):
        raw_fields = raw_line.split(" ", 2)
        if len(raw_fields) != 3:
            continue  # an object's header line or a blank
        kind, raw = raw_fields[1], raw_fields[2]
        demangled = demangled_line.split(" ", 2)[2]
        if leading_underscore and raw.startswith("_"):
            raw = raw[1:]
        symbols.setdefault(raw, (demangled, kind in DATA_KINDS))
    return [(raw, demangled, is_data) for raw, (demangled, is_data) in sorted(symbols.items())]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--map", required=True)
    parser.add_argument("--nm", required=True)
    parser.add_argument("--library", required=True, help="the DLL's file name")
    parser.add_argument("--leading-underscore", action="store_true",
                        help="the target prefixes C names with an underscore (i686)")
    parser.add_argument("--output", required=True)
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()

    cxx_globs, cxx_literals, raw_globs = read_map(args.map)

    def exported(raw, demangled):
        return (demangled in cxx_literals
                or any(fnmatch.fnmatchcase(demangled, g) for g in cxx_globs)
                or any(fnmatch.fnmatchcase(raw, g) for g in raw_globs))

    lines = [f'LIBRARY "{args.library}"', "EXPORTS"]
    for raw, demangled, is_data in defined_symbols(args.nm, args.objects, args.leading_underscore):
        if exported(raw, demangled):
            lines.append(f"  {raw}{' DATA' if is_data else ''}")
    with open(args.output, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
