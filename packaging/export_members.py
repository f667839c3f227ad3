#!/usr/bin/python3
"""The C++ members that the model library exports, by kind, and the members
that every class of the library must export: what the host and the libraries
built on this one link against. The ELF and the Windows checks share it.

Usage: export_members.py LIBRARY --types packaging/factory_types.txt [--check]
prints the exported names of LIBRARY (.so or .dll) counted by kind, next to
the counts of the original library; with --check it lists the members that
LIBRARY lacks instead and exits with 1 when there is any.
"""
import argparse
import itertools
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from export_rules import plain_names, read_factory_types  # noqa: E402

KINDS = ["constructor", "destructor", "assignment", "operator*", "operator()", "default construction",
         "other member", "vtable", "static", "plain", "function", "static data member", "local function",
         "type information", "thunk"]

# Class levels that this build adds between a class of the library and its
# host base: the skeleton of the generated types and the pattern of the
# multi-index array bases, each a class template whose members the classes
# inherit.
SKELETON_LEVEL = re.compile(r"^(KX_GeneratedType|KX_MultiIndexBase)<")
# Instances over host types that the original host runtime supplies and that
# this build's host layer leaves to the library.
HOST_INSTANCES = {"KX_External<KX_INTEGERPARAMETER>", "KX_Virtual<KX_REALPARAMETER>"}

_PREFIXES = [
    ("vtable for ", "vtable"), ("VTT for ", "vtable"), ("construction vtable for ", "vtable"),
    ("typeinfo for ", "type information"), ("typeinfo name for ", "type information"),
    ("guard variable for ", "static"),
    ("non-virtual thunk to ", "thunk"), ("virtual thunk to ", "thunk"), ("covariant return thunk to ", "thunk"),
]


def demangle(names):
    """The demangled form of each name, with "> >" closed up to ">>"."""
    if not names:
        return []
    out = subprocess.run(["c++filt"], input="\n".join(names) + "\n", check=True,
                         capture_output=True, text=True).stdout.splitlines()
    return [re.sub(r">\s+>", ">>", re.sub(r">\s+>", ">>", line)) for line in out]


def _split_top(text, separator):
    """text split at the separators outside <> and ()."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c in "<(":
            depth += 1
        elif c in ">)":
            depth -= 1
        elif depth == 0 and text.startswith(separator, i):
            parts.append(text[start:i])
            i += len(separator)
            start = i
            continue
        i += 1
    parts.append(text[start:])
    return parts


def _last_group(text):
    """(start, end) of the last parenthesised group outside <> and (), or None."""
    depth, start, found = 0, None, None
    angle = 0
    for i, c in enumerate(text):
        if c == "<":
            angle += 1
        elif c == ">" and not text[max(0, i - 1)] == "-":
            angle -= 1
        elif c == "(" and angle == 0:
            if depth == 0:
                start = i
            depth += 1
        elif c == ")" and angle == 0:
            depth -= 1
            if depth == 0:
                found = (start, i + 1)
    return found


class Symbol:
    """One exported name: its kind, and for a function its class, member name
    and parameter list ("" for a function that is no member)."""

    def __init__(self, raw, name, plain):
        self.raw, self.name = raw, name
        self.cls = self.member = self.params = ""
        text = name
        kind = None
        for prefix, prefix_kind in _PREFIXES:
            if text.startswith(prefix):
                kind, text = prefix_kind, text[len(prefix):]
                break
        if raw in plain:
            kind = "plain"
        if kind is None:
            kind = self._parse(text)
        elif kind in ("vtable", "type information"):
            self.cls = text
        self.kind = kind

    def _parse(self, text):
        if "{lambda(" in text:
            return "local function"
        group = _last_group(text)
        if group is None:
            if "::" not in text:
                return "function"
            self.cls = text.rsplit("::", 1)[0]
            return "static data member"
        if re.match(r"(?: const| volatile| &| &&)*::", text[group[1]:]):
            return "static"  # a function-local static: f(...)::name
        self.params = text[group[0]:group[1]]
        parts = _split_top(text[:group[0]], "::")
        parts[0] = _split_top(parts[0], " ")[-1]  # a template function's return type
        self.member = parts[-1]
        self.cls = "::".join(parts[:-1])
        if not self.cls or not parts[-2].startswith("KX"):
            return "function"
        base = re.sub(r"<.*", "", parts[-2])
        if self.member == base:
            return "constructor"
        return {"~" + base: "destructor", "operator=": "assignment", "operator*": "operator*",
                "operator()": "operator()"}.get(self.member, "other member")


def symbols(raw_names, types):
    functions, data = plain_names(types)
    plain = set(functions) | set(data)
    return [Symbol(raw, name, plain) for raw, name in zip(raw_names, demangle(raw_names))]


def exported_names(path):
    """The names that a shared library (ELF) or a DLL exports."""
    with open(path, "rb") as library:
        magic = library.read(2)
    if magic == b"MZ":
        import pefile
        pe = pefile.PE(path, fast_load=True)
        pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"]])
        return [e.name.decode("latin-1") for e in pe.DIRECTORY_ENTRY_EXPORT.symbols if e.name]
    listing = subprocess.run(["nm", "-D", "--defined-only", path], check=True, capture_output=True, text=True)
    return [line.split()[-1] for line in listing.stdout.splitlines() if line.strip()]


# ------------------------------------------------------------ what must be there

PORTS = ["CONTROLPORT", "GENERICPORT", "CONNECTIONPORT"]
SKELETON_OVERRIDES = ["operator*", "SetDims", "KX_DefaultDESCRIPTION", "ContainerDerivesFrom", "JacPattern",
                      "Jacobian", "Residuals", "ExecuteAssignments", "SetUpEquations"]
OWN_OVERRIDES = {"KX_GENERICMODEL": ["ComponentList"], "KX_GENERICSTRUCTURE": ["ComponentList"],
                 "KX_GENERICPORT": ["ComponentList", "IsConnected"],
                 "KX_DOMAIN": ["Sigma26064872", "UnionFn116996752", "UnionFn117001184", "Sigma117002096",
                               "Sigma117006096"]}
PARAMETER_TYPES = {
    "KX_DISCRETIZATIONMETHODPARAM": ["KX_DefaultVALUE", "KX_DefaultVALID"],
    "KX_NUMSECTIONSPARAM": ["KX_DefaultVALUE", "KX_DefaultLOWER"],
    "KX_POLYPOINTSPARAM": ["KX_DefaultVALUE", "KX_DefaultLOWER"],
    "KX_LENGTHPARAMETER": ["KX_PQCol", "KX_PQRow", "KX_DefaultPHYSICALQUANTITY"],
    "KX_ANGLEPARAMETER": ["KX_PQCol", "KX_PQRow", "KX_DefaultPHYSICALQUANTITY"],
}
ARRAYS = [("KX_ARRAY_I", "KX_REALPARAMETER"), ("KX_ARRAY_I", "KX_SECTIONDATAMODEL"),
          ("KX_ARRAY_I", "KX_REALVARIABLE"), ("KX_ARRAY_I", "KX_PARTIALDERIVATIVE"),
          ("KX_ARRAY_II", "KX_REALVARIABLE"), ("KX_ARRAY_II", "KX_PARTIALDERIVATIVE"),
          ("KX_ARRAY_III", "KX_REALVARIABLE"), ("KX_ARRAY_III", "KX_PARTIALDERIVATIVE"),
          ("KX_ARRAY_S", "KX_CONTROLPORT"), ("KX_ARRAY_S", "KX_GENERICPORT"), ("KX_ARRAY_S", "KX_CONNECTIONPORT")]
BASE_LETTERS = ["".join(p) for n in (2, 3, 4) for p in itertools.product("IS", repeat=n)]
PROCEDURE = "KXProc_INTERPOLATE"
PROCEDURE_TEMPLATE = "KX_ProcedureTemplate<KXProc_INTERPOLATE, 4, 1, 2, KX_ProcedureType_C, 2>"
GLOBAL_STRUCTURE_REFERENCE = "KX_GLOBALSTRUCTUREREFNAME<KX_GENERICSTRUCTURE>"
SHARED_FUNCTIONS = ["StringInSet", "Sqr"]

# The function-local statics of exported members: the default values of the
# parameter types and the domain's set-union results, each with its guard
# word, and the procedure's constant argument tables, which need none.
GUARDED_STATICS = [
    "KX_LENGTHPARAMETER::KX_DefaultPHYSICALQUANTITY() const::Default",
    "KX_ANGLEPARAMETER::KX_DefaultPHYSICALQUANTITY() const::Default",
    "KX_DISCRETIZATIONMETHODPARAM::KX_DefaultVALID() const::Default",
    "KX_DISCRETIZATIONMETHODPARAM::KX_DefaultVALID() const::Value",
    "KX_DISCRETIZATIONMETHODPARAM::KX_DefaultVALUE() const::Default",
    "KX_NUMSECTIONSPARAM::KX_DefaultLOWER() const::Default",
    "KX_NUMSECTIONSPARAM::KX_DefaultVALUE() const::Default",
    "KX_POLYPOINTSPARAM::KX_DefaultLOWER() const::Default",
    "KX_POLYPOINTSPARAM::KX_DefaultVALUE() const::Default",
    "KX_DOMAIN::UnionFn116996752(KX_IntegerSetIter&)::result",
    "KX_DOMAIN::UnionFn117001184()::result",
]
CONSTANT_STATICS = [
    "KXProc_INTERPOLATE::Dimensions(int)::nDims",
    "KXProc_INTERPOLATE::Type(int)::iTypes",
    "KXProc_INTERPOLATE::IsVariableInput(int)::bIsVar",
]


def generated_types(types):
    """The classes of the generated model, port and structure types."""
    return ["KX_" + t for t in PORTS] + ["KX_" + t for t, _ in types]


def required(types):
    """(what, alternatives): each member the library must export, as the
    names that would do: "Class::member", "Class::member(parameters)" or, for
    a member that a class inherits from its skeleton level and that stands
    under that level's name, a pattern."""
    needs = []

    def need(what, *names):
        needs.append((what, list(names) or [what]))

    def basics(cls, constructor_params, copy=False):
        simple = re.sub(r"<.*", "", cls)
        need(f"{cls}::{simple}{constructor_params}")
        if copy:
            need(f"{cls}::{simple}({cls} const&)")
        need(f"{cls}::~{simple}")
        need(f"{cls}::operator=({cls} const&)")
        need(f"vtable for {cls}")

    def references(target):
        external, holder = f"KX_External<{target}>", f"KX_Virtual<{target}>"
        basics(external, "()", copy=True)
        for member in ("operator*", "ExternalTypeName"):
            need(f"{external}::{member}")
        basics(holder, "()")
        for member in ("operator*", "NewDefaultVirtual", "VirtualBaseType"):
            need(f"{holder}::{member}")

    for cls in generated_types(types):
        basics(cls, "(bool)")
        need(f"{cls}::KX_ContainerId")
        need(f"{cls}::Construct")
        for member in SKELETON_OVERRIDES:
            need(f"{cls}::{member}", f"{cls}::{member}",
                 re.compile(re.escape(f"KX_GeneratedType<{cls}, ") + r"[^<>]*>::" + re.escape(member) + "$"))
        for member in OWN_OVERRIDES.get(cls, []):
            need(f"{cls}::{member}")
        references(cls)
    for cls, members in PARAMETER_TYPES.items():
        basics(cls, "(bool)")
        for member in ["operator*"] + members:
            need(f"{cls}::{member}")
        references(cls)
    for port in PORTS:
        multiport = f"KX_MULTIPORT<KX_{port}>"
        basics(multiport, "()")
        for member in ("operator*", "DumpStructure", "PortCount", "GetPort", "CreateConnectionPort",
                       "FindConnectionPort"):
            need(f"{multiport}::{member}")
        for form in ("MI", "MO", "MIO"):
            cls = f"KX_KX_{form}{port}"
            basics(cls, "()")
            need(f"{cls}::operator*")
            references(cls)
    for template, element in ARRAYS:
        cls = f"{template}<{element}, {element}>"
        basics(cls, "()", copy=True)
        for member in ("operator*", "v", "operator()", "NewElement"):
            need(f"{cls}::{member}")
        references(cls)
    for letters in BASE_LETTERS:
        cls = f"KX_BASE_{letters}"
        kinds = ", ".join("int" if letter == "I" else "char const*" for letter in letters)
        basics(cls, "()", copy=True)
        for member in ("SetDim", "BuildIndexString", "CreateMissingArrayElement", "NewElements", "Find"):
            need(f"{cls}::{member}", f"{cls}::{member}", f"KX_MultiIndexBase<{kinds}>::{member}")
    basics(PROCEDURE, "(bool, int)", copy=True)
    for member in ("Dimensions", "Type", "IsVariableInput", "ReturnsDerivatives", "ProcedureName", "DLLName",
                   "Precall"):
        need(f"{PROCEDURE}::{member}")
    basics(PROCEDURE_TEMPLATE, "()", copy=True)
    for member in ("Residuals", "Jacobian", "InitializeCStrings"):
        need(f"{PROCEDURE_TEMPLATE}::{member}")
    basics(GLOBAL_STRUCTURE_REFERENCE, "()")
    for member in ("operator*", "CreateDummyInstance", "CheckCompatibleStructureType"):
        need(f"{GLOBAL_STRUCTURE_REFERENCE}::{member}")
    for function in SHARED_FUNCTIONS:
        need(function)
    for static in GUARDED_STATICS:
        need(static)
        need(f"guard variable for {static}")
    for static in CONSTANT_STATICS:
        need(static)
    return needs


def missing(exported, types):
    """The required members that the exported symbols lack, one text each."""
    have = set()
    for symbol in exported:
        have.add(symbol.name)
        if symbol.params or symbol.kind == "function":
            qualified = f"{symbol.cls}::{symbol.member}" if symbol.cls else symbol.member
            have.add(qualified)
            have.add(qualified + symbol.params)

    def found(name):
        return name in have if isinstance(name, str) else any(name.match(h) for h in have)

    return [what for what, names in required(types) if not any(found(n) for n in names)]


# ---------------------------------------------------------------------- counts

# The original library (all 17 generated types): names by kind.
ORIGINAL = {"constructor": 243, "destructor": 160, "assignment": 160, "operator*": 130, "operator()": 11,
            "default construction": 22, "other member": 546, "vtable": 204, "static": 24, "plain": 56}


def original_for(generated, factories):
    """The original library's counts for its classes over the given numbers
    of generated types and factory types: each generated type brings its own
    class and its reference and holder (3 classes, 3 constructors besides the
    flag one's copy, 13 other members, 6 virtual tables with its host base's
    interfaces), and each factory type four plain names."""
    fewer = len(ORIGINAL_GENERATED) - generated
    counts = dict(ORIGINAL)
    for kind, per_type in {"constructor": 4, "destructor": 3, "assignment": 3, "operator*": 3,
                           "default construction": 1, "other member": 13, "vtable": 6}.items():
        counts[kind] -= per_type * fewer
    counts["plain"] = 4 * factories
    return counts


ORIGINAL_GENERATED = ["CONTROLPORT", "GENERICPORT", "CONNECTIONPORT", "GENERICMODEL", "GENERICSTREAM",
                      "GENERICCONTROLSIGNAL", "CONTROLSIGNAL", "GENERICCONNECTION", "CONNECTION",
                      "GENERICSTRUCTURE", "SECTIONDATAMODEL", "DOMAIN", "LENGTHDOMAIN", "ANGLEDOMAIN",
                      "DISTRIBUTION1D", "DISTRIBUTION2D", "DISTRIBUTION3D"]


COLUMNS = ["library", "skeleton", "host", "names"]


def counts(exported):
    """kind -> column -> count: the members (distinct demangled names) of the
    library's own classes, of the skeleton levels and of the host instances,
    and the exported names (entry points) of all of them."""
    members = {}
    table = {kind: dict.fromkeys(COLUMNS, 0) for kind in KINDS}
    for symbol in exported:
        where = ("skeleton" if SKELETON_LEVEL.match(symbol.cls) else
                 "host" if symbol.cls in HOST_INSTANCES else "library")
        members.setdefault((symbol.kind, where), set()).add(symbol.name)
        table[symbol.kind]["names"] += 1
    for (kind, where), names in members.items():
        table[kind][where] = len(names)
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("library")
    parser.add_argument("--types", required=True)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    types = read_factory_types(args.types)
    exported = symbols(exported_names(args.library), types)
    if args.check:
        lacking = missing(exported, types)
        for what in lacking:
            print(f"export_members: {args.library}: does not export {what}", file=sys.stderr)
        return 1 if lacking else 0
    original = original_for(len(generated_types(types)), len(types))
    table = counts(exported)
    header = ["kind", "original", "built"] + COLUMNS
    rows = [[kind, ORIGINAL.get(kind, ""), original.get(kind, "")] + [table[kind][c] for c in COLUMNS]
            for kind in KINDS]
    rows.append(["all", sum(ORIGINAL.values()), sum(original.values())] +
                [sum(table[kind][c] for kind in KINDS) for c in COLUMNS])
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows:
        print("| " + " | ".join(str(cell) for cell in row) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
