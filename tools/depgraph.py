#!/usr/bin/env python3
"""The include graph between folders, read from the #include lines of the sources.

    python3 tools/depgraph.py [--strict-layer]

Prints two graphs, one edge per line with how many files make it, then the cycles of each graph
with the files that close them:
  - the product: base, ui, capture, stamping, app (tests, benchmarks and tools are left out). An
    edge is an #include of another folder's header.
  - the layer: core, gdi, user, controls, kernel, drivers. Its folders also reach each other
    through the platform's own API, declared in the public headers (platform/include) that every
    folder includes, so an edge is an #include of another folder's internal header, a call of a
    function another folder defines (`WINAPI Name(`), or a use of another folder's namespace
    (`quill::user::`). Public headers that include an internal header are listed as well.

Exits 1 when the product graph has a cycle or product code includes a layer internal. The layer
still has known cycles; they are printed but fail the run only with --strict-layer.
"""
import re
import sys
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PRODUCT = ["base", "ui", "capture", "stamping", "app"]
LAYER = ["core", "gdi", "user", "controls", "startup", "kernel", "drivers"]
PUBLIC = "include"  # platform/include: windows.h, win/*.h, quill/*.h
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in (".h", ".cpp"))


def layer_folder_of(path):
    """The layer folder a file under platform/ belongs to."""
    parts = path.relative_to(ROOT / "platform").parts
    return PUBLIC if parts[0] == "include" else parts[0]


def code_only(text):
    """The text without comments and string literals, so names in them make no edge."""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    return re.sub(r"'(?:\\.|[^'\\\n])*'", "''", text)


WINAPI_DEF = re.compile(r"\bWINAPI\s+(\w+)\s*\(")


def target_of(name, in_product):
    """The folder an include names, or None for the standard library and other packages."""
    first = name.split("/")[0]
    if name == "windows.h" or first in ("win", "quill"):
        return "platform" if in_product else PUBLIC
    if first in PRODUCT:
        return first
    if first in LAYER:
        return first
    return None


def collect():
    product = defaultdict(lambda: defaultdict(list))
    layer = defaultdict(lambda: defaultdict(set))
    reaching_in = []
    for folder in PRODUCT:
        for path in sources(ROOT / folder):
            for name in INCLUDE.findall(path.read_text(errors="replace")):
                to = target_of(name, True)
                if to is None or to == folder:
                    continue
                if to in LAYER:
                    reaching_in.append(f"{path.relative_to(ROOT)} includes {name}")
                elif to in PRODUCT:
                    product[folder][to].append(str(path.relative_to(ROOT)))
    public_reaching_in = []
    files = [(path, layer_folder_of(path), path.read_text(errors="replace")) for path in sources(ROOT / "platform")]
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
    for path, frm, text in files:
        rel = str(path.relative_to(ROOT))
        for name in INCLUDE.findall(text):
            to = target_of(name, False)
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
        used |= set(re.findall(r"\bquill::(" + "|".join(LAYER) + r")::", code))
        used |= set(re.findall(r"\bnamespace\s+quill::(" + "|".join(LAYER) + r")\b", code))
        for to in used - {frm}:
            layer[frm][to].add(rel)
    return product, layer, reaching_in, public_reaching_in


def cycles(graph):
    """Strongly connected components with more than one folder (Tarjan)."""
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

    for v in sorted(set(graph) | {w for ws in graph.values() for w in ws}):
        if v not in index:
            visit(v)
    return out


def show(title, graph):
    print(f"{title}:")
    for frm in sorted(graph):
        for to in sorted(graph[frm]):
            print(f"  {frm} -> {to}  ({len(graph[frm][to])})")
    found = cycles(graph)
    for component in found:
        print(f"  cycle among {', '.join(component)}:")
        pairs = [(a, b) for a in component for b in component
                 if a < b and b in graph.get(a, {}) and a in graph.get(b, {})]
        # Folders that reach each other both ways say most; a longer loop is shown edge by edge.
        edges = [e for a, b in pairs for e in ((a, b), (b, a))] or [
            (a, b) for a in component for b in sorted(graph.get(a, {})) if b in component]
        for a, b in edges:
            print(f"    {a} -> {b}: {', '.join(sorted(set(graph[a][b])))}")
    if not found:
        print("  no cycle")
    return found


def main():
    strict_layer = "--strict-layer" in sys.argv[1:]
    product, layer, reaching_in, public_reaching_in = collect()
    failed = False
    if show("product (an edge a -> b: a includes b)", product):
        failed = True
    for line in reaching_in:
        print(f"  product code reaches into the layer: {line}")
        failed = True
    print()
    if show("layer (includes of internal headers, calls of another folder's functions)", layer) and strict_layer:
        failed = True
    for line in public_reaching_in:
        print(f"  a public header includes an internal one: {line}")
        failed = failed or strict_layer
    print()
    print("depgraph: " + ("FAILED" if failed else "the product graph is one-way"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
