"""Rules on exported names shared by the checks of the Linux and the Windows
library: a model library exports its own classes and plain names, never a
part of the C++ runtime that it happens to contain."""
import re

# Itanium-mangled names (as exported on both platforms) whose outermost scope
# is the standard library or the runtime's ABI namespace, and the global
# allocation operators; the special-name prefixes (vtable, typeinfo, its name,
# guard variable, thunks, function-local names) are skipped first.
_RUNTIME_CXX = re.compile(
    r"^_Z(?:TV|TI|TS|GV|Th[^_]*_|Tv[^_]*_[^_]*_)?Z?N?[KVr]*"
    r"(?:St|Sa|Sb|Ss|Si|So|Sd|9__gnu_cxx|10__cxxabiv1|nw|na|dl|da)")
_RUNTIME_C = re.compile(r"^(?:__cxa_|__gxx_|_Unwind_|__emutls_|__gcc_|__register_frame|__deregister_frame)")


def is_runtime_name(name):
    """True for an exported name that belongs to the C++ runtime."""
    return bool(_RUNTIME_CXX.match(name) or _RUNTIME_C.match(name))


def read_factory_types(path):
    """The types with a factory as (name, _JacData length) pairs, from the
    list file: one type and its length per line, # starts a comment."""
    types = []
    with open(path) as listing:
        for number, line in enumerate(listing, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) != 2 or not fields[1].isdigit():
                raise ValueError(f"{path}:{number}: expected a type name and a length, got {line.strip()!r}")
            types.append((fields[0], int(fields[1])))
    return types


def plain_names(types):
    """The four plain exports of each type: function names and data names."""
    functions = [f"{t}{suffix}" for t, _ in types for suffix in ("Factory", "PropertyInfo")]
    data = [f"{prefix}{t}" for t, _ in types for prefix in ("_Compatibility", "_JacData")]
    return functions, data
