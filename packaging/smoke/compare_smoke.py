#!/usr/bin/python3
"""Runs the smoke driver of the Linux build and that of the 64-bit Windows
build (under wine64) with the same arguments and compares their output byte
for byte. Exits with 77 (skipped) when wine64 is missing or cannot run a
program here, with 1 when the outputs differ or a driver fails.

The drivers report the plain exports of the types in the list file, then
run a one-dimensional distribution by every method.

Usage: compare_smoke.py --linux-smoke EXE --linux-library SO
                        --windows-bin DIR --wine-prefix DIR --types LIST
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from export_rules import read_factory_types  # noqa: E402

SKIPPED = 77
WINE_CANDIDATES = ["wine64", "/usr/lib/wine/wine64"]
SHOWN_DIFFERENCES = 10


def find_wine():
    for candidate in WINE_CANDIDATES:
        found = shutil.which(candidate)
        if found:
            return found
    return None


def wine_environment(prefix):
    environment = dict(os.environ)
    environment.update(WINEPREFIX=prefix, WINEDEBUG="-all",
                       # no installer dialogs for .NET and HTML support
                       WINEDLLOVERRIDES="mscoree,mshtml=")
    environment.pop("DISPLAY", None)
    return environment


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=600, **options)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--linux-smoke", required=True)
    parser.add_argument("--linux-library", required=True)
    parser.add_argument("--windows-bin", required=True)
    parser.add_argument("--wine-prefix", required=True)
    parser.add_argument("--types", required=True, help="the list of types with a factory")
    args = parser.parse_args()
    types = [name for name, _ in read_factory_types(args.types)]

    wine = find_wine()
    if wine is None:
        print("SKIPPED: wine64 is not installed (Debian package wine64)")
        return SKIPPED
    environment = wine_environment(args.wine_prefix)
    probe = run([wine, "cmd", "/c", "echo", "wine-runs"], env=environment)
    if "wine-runs" not in probe.stdout:
        print(f"SKIPPED: wine64 cannot run programs here (exit {probe.returncode}): {probe.stderr.strip()[-500:]}")
        return SKIPPED

    linux = run([args.linux_smoke, args.linux_library] + types)
    windows = run([wine, "kxsmoke.exe", "Orvane220_1.dll"] + types, cwd=args.windows_bin, env=environment)
    for name, result in (("Linux", linux), ("Windows", windows)):
        if result.returncode != 0:
            print(f"the {name} smoke driver failed with {result.returncode}:\n{result.stdout[-2000:]}{result.stderr[-2000:]}")
            return 1

    # wine hands the program's output through unchanged, line ends included
    linux_lines, windows_lines = linux.stdout.splitlines(), windows.stdout.splitlines()
    differences = [(i + 1, a, b) for i, (a, b) in enumerate(zip(linux_lines, windows_lines)) if a != b]
    if len(linux_lines) != len(windows_lines):
        print(f"the Linux build printed {len(linux_lines)} lines, the Windows build {len(windows_lines)}")
    for line, a, b in differences[:SHOWN_DIFFERENCES]:
        print(f"line {line}:\n  Linux:   {a}\n  Windows: {b}")
    if differences or len(linux_lines) != len(windows_lines):
        print(f"{len(differences)} differing lines")
        return 1
    values = sum(1 for line in linux_lines if line.startswith("  "))
    print(f"identical output, {len(linux_lines)} lines with {values} real numbers, bit for bit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
