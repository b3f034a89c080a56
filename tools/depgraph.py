#!/usr/bin/env python3
"""The dependency graphs between folders and between files, checked against the allowed edges.

    python3 tools/depgraph.py

(--strict-layer, from when the layer's graph still had cycles, is accepted and changes nothing:
both graphs are now always held to the table.)

Prints two folder graphs, one edge per line with how many files make it:
  - the program: base, ui, capture, stamping, app (tests, benchmarks and tools are left out). An
    edge is an #include of another folder's header; the layer's public headers count as
    `platform`.
  - the layer: core, kernel, gdi, user, controls, access, startup and each driver (a driver's
    sub-folders, such as drivers/sdl/x11, are part of it). Its folders also reach
    each other through the platform's own API, declared in the public headers (platform/include)
    that every folder includes, so an edge is an #include of another folder's internal header, a
    call of a function another folder defines (`WINAPI Name(`), or a use of another folder's
    namespace (`quill::user::`).
An include spelled from the top of the tree (`platform/user/UserState.h`) is an edge to the folder
it names like any other.

Every edge must be in the allowed-edge table of docs/ARCHITECTURE.md, and a public header may
include no internal one; the run fails (exit 1) on any edge outside the table, naming the files
that make it. It also fails on a loop between files (a file and its header are one unit): between
the program's files by includes or by calls (a call through an interface is a use of the file
that declares the interface, not of the one that implements it), between the layer's files by
includes. The layer's calls are not followed file by file: every layer file calls the platform's
API by name, and a name alone does not say which definition a call reaches.
"""
import re
import sys
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PROGRAM = ["base", "ui", "capture", "stamping", "app"]
LAYER = ["core", "kernel", "gdi", "user", "controls", "access", "startup", "drivers/headless", "drivers/sdl"]
PUBLIC = "platform"  # platform/include: windows.h, win/*.h, quill/*.h
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
TABLE = ROOT / "docs" / "ARCHITECTURE.md"


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in (".h", ".cpp"))


def layer_folder(parts):
    """The layer folder of a path under platform/, given as its parts, or the public headers."""
    if not parts or parts[0] == "include":
        return PUBLIC
    if parts[0] == "drivers" and len(parts) > 1:
        return f"drivers/{parts[1]}"
    return parts[0]


def code_only(text):
    """The text without comments and string literals, so names in them make no edge."""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    return re.sub(r"'(?:\\.|[^'\\\n])*'", "''", text)


def target_of(name):
    """The folder an include names, or None for the standard library and other packages."""
    parts = name.split("/")
    if parts[0] == "platform" and len(parts) > 1:
        return layer_folder(parts[1:])
    if name == "windows.h" or parts[0] in ("win", "quill"):
        return PUBLIC
    if parts[0] in PROGRAM:
        return parts[0]
    folder = layer_folder(parts)
    return folder if folder in LAYER else None


def allowed_edges():
    """The table between the allowed-edges markers of docs/ARCHITECTURE.md: `from` -> {to}."""
    text = TABLE.read_text()
    block = text.split("<!-- allowed-edges -->")[1].split("<!-- /allowed-edges -->")[0]
    table = {}
    for line in block.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 2 or not cells[0].startswith("`"):
            continue
        table[cells[0].strip("`")] = set(re.findall(r"`([^`]+)`", cells[1]))
    return table


WINAPI_DEF = re.compile(r"\bWINAPI\s+(\w+)\s*\(")


def collect():
    program = defaultdict(lambda: defaultdict(set))
    for folder in PROGRAM:
        for path in sources(ROOT / folder):
            for name in INCLUDE.findall(path.read_text(errors="replace")):
                to = target_of(name)
                if to is not None and to != folder:
                    program[folder][to].add(str(path.relative_to(ROOT)))
    layer = defaultdict(lambda: defaultdict(set))
    public_reaching_in = []
    files = [(p, layer_folder(p.relative_to(ROOT / "platform").parts), p.read_text(errors="replace"))
             for p in sources(ROOT / "platform")]
    defined_in = {}
    for path, folder, text in files:
        if folder != PUBLIC and path.suffix == ".cpp":
            for name in WINAPI_DEF.findall(code_only(text)):
                defined_in[name] = folder
    call = re.compile(r"\b(" + "|".join(sorted(defined_in)) + r")\s*\(") if defined_in else None
    # A folder's own member functions may share a name with a platform call (a driver's
    # SdlTopLevel::CopyRect); inside that folder the name means the member.
    members = defaultdict(set)
    for path, folder, text in files:
        members[folder] |= set(re.findall(r"\b\w+::(\w+)\s*\(", code_only(text)))
    namespaces = "|".join(f for f in LAYER if "/" not in f) + "|drivers"
    for path, frm, text in files:
        rel = str(path.relative_to(ROOT))
        for name in INCLUDE.findall(text):
            to = target_of(name)
            if to is None or to == frm or to == PUBLIC:
                continue
            if frm == PUBLIC:
                public_reaching_in.append(f"{rel} includes {name}")
            else:
                layer[frm][to].add(rel)
        if frm == PUBLIC:
            continue
        code = code_only(text)
        used = {defined_in[m] for m in call.findall(code) if m not in members[frm]} if call else set()
        used |= set(re.findall(rf"\bquill::({namespaces})::", code))
        used |= set(re.findall(rf"\bnamespace\s+quill::({namespaces})\b", code))
        for to in used - {frm}:
            layer[frm][to].add(rel)
    return program, layer, public_reaching_in


def components(graph):
    """Strongly connected components with more than one node (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                out.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(set(graph) | {w for ws in graph.values() for w in ws}):
        if v not in index:
            visit(v)
    return out


def show(title, graph, table):
    """Prints the graph; returns the lines of the edges that are not in the table."""
    print(f"{title}:")
    outside = []
    for frm in sorted(graph):
        for to in sorted(graph[frm]):
            ok = to in table.get(frm, set())
            print(f"  {frm} -> {to}  ({len(graph[frm][to])}){'' if ok else '  NOT ALLOWED'}")
            if not ok:
                outside.append(f"{frm} -> {to}: {', '.join(sorted(graph[frm][to]))}")
    return outside


# --- Loops between files ---------------------------------------------------------------------------

DEFINITION = re.compile(r"^(?:[\w:<>,*&\s]+?[\s*&])?((?:\w+::)*~?\w+)\s*\([^;{]*\)\s*(?:const\s*)?(?:override\s*)?\{",
                        re.M)
PURE = re.compile(r"\b(\w+)\s*\([^;]*\)\s*(?:const\s*)?=\s*0\s*;")


def unit_of(path):
    return str(path.relative_to(ROOT).with_suffix(""))


def file_graphs(folders, base):
    """Two graphs between units (a file and its header): by includes and by calls."""
    paths = [p for f in folders for p in sources(base / f)]
    units = {unit_of(p) for p in paths}
    texts = {p: code_only(p.read_text(errors="replace")) for p in paths}
    raw = {p: p.read_text(errors="replace") for p in paths}
    includes = defaultdict(set)
    for p in paths:
        for name in INCLUDE.findall(raw[p]):
            for candidate in (name, f"platform/{name}"):
                unit = str(Path(candidate).with_suffix(""))
                if unit in units and unit != unit_of(p):
                    includes[unit_of(p)].add(unit)
    # Interface methods (pure virtual) belong to the unit that declares them: a call through the
    # interface uses that unit, whoever implements it.
    interface = {}
    for p in paths:
        for name in PURE.findall(texts[p]):
            interface.setdefault(name, unit_of(p))
    defined = defaultdict(set)
    for p in paths:
        if p.suffix != ".cpp":
            continue
        for name in DEFINITION.findall(texts[p]):
            short = name.split("::")[-1]
            if short in interface or short.startswith("~") or short in ("if", "for", "while", "switch", "return"):
                continue
            defined[short].add(unit_of(p))
    # A name defined in more than one unit (Create, Paint) cannot be told apart by name: left out.
    where = {name: next(iter(us)) for name, us in defined.items() if len(us) == 1}
    where.update(interface)
    call = re.compile(r"\b(" + "|".join(sorted(where, key=len, reverse=True)) + r")\s*\(")
    calls = defaultdict(set)
    for p in paths:
        me = unit_of(p)
        for name in set(call.findall(texts[p])):
            if where[name] != me:
                calls[me].add(where[name])
    return includes, calls


def show_loops(title, graph):
    found = components(graph)
    print(f"{title}: {'no loop' if not found else ''}")
    for component in found:
        members = set(component)
        print(f"  loop among {', '.join(component)}:")
        for a in component:
            for b in sorted(graph[a] & members):
                print(f"    {a} -> {b}")
    return found


def main():
    table = allowed_edges()
    program, layer, public_reaching_in = collect()
    outside = show("program (an edge a -> b: a includes b)", program, table)
    print()
    outside += show("layer (includes of internal headers, calls of another folder's functions)", layer, table)
    for line in public_reaching_in:
        print(f"  a public header includes an internal one: {line}")
    for graph in (program, layer):
        for component in components(graph):
            print(f"  cycle among folders: {', '.join(component)}")
    print()
    includes, calls = file_graphs(PROGRAM, ROOT)
    loops = show_loops("loops between the program's files by includes", includes)
    loops += show_loops("loops between the program's files by calls", calls)
    loops += show_loops("loops between the layer's files by includes", file_graphs(["platform"], ROOT)[0])
    print()
    for line in outside:
        print(f"  not in the allowed-edge table: {line}")
    failed = bool(outside or public_reaching_in or loops)
    print("depgraph: " + ("FAILED" if failed else "every edge is in the table, and no files form a loop"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
