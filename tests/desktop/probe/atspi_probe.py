#!/usr/bin/python3
"""A screen reader's side of the real window, through AT-SPI (pyatspi, the system's python3).

    atspi_probe.py tree X Y PREVIEW prints the accessible tree as pyatspi reads it and checks every
                                    control; X Y: the window's client area on the screen; PREVIEW:
                                    LEFT TOP WIDTH HEIGHT of the Preview button in the client area
                                    (the program's layout, support/session.sh)
    atspi_probe.py center NAME ROLE prints the middle of the node on the screen
    atspi_probe.py place X Y SCALE PREVIEW
                                    checks Preview's extents on a desktop scaled by SCALE
    atspi_probe.py text NAME TEXT   waits until the entry box named NAME holds TEXT
    atspi_probe.py settext NAME TEXT [HELD]
                                    sets it through EditableText and waits until it holds HELD
                                    (default TEXT)
    atspi_probe.py click NAME ROLE  does the node's action (a push button or a radio button)
    atspi_probe.py checked NAME     waits until the radio button NAME is checked
    atspi_probe.py preview          presses Preview through its action and waits for the overlay
                                    labels' name-changed events, which must carry the boxes' texts

Every wait polls with a deadline (QM_TIMEOUT seconds, default 30). Exit code 0 when all held.
"""
import os
import sys
import time

import pyatspi
from gi.repository import GLib

DEADLINE = time.monotonic() + float(os.environ.get("QM_TIMEOUT", "30"))


def until(condition, what):
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > DEADLINE:
            sys.exit(f"timed out waiting for {what}")
        GLib.MainContext.default().iteration(False)
        time.sleep(0.02)


def application():
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Quillmark" and app.childCount > 0:
                return app
        return None
    return until(find, "the program on the accessibility bus")


def nodes(root):
    yield root
    for i in range(root.childCount):
        yield from nodes(root.getChildAtIndex(i))


def node(name, role):
    app = application()
    return until(lambda: next((n for n in nodes(app) if n.name == name and n.getRoleName() == role), None),
                 f"the {role} {name}")


def states(n):
    return {pyatspi.stateToString(s) for s in n.getState().getStates()}


def relations(n):
    return {r.getRelationType().value_nick: [r.getTarget(i) for i in range(r.getNTargets())]
            for r in n.getRelationSet()}


def show(n, depth=0):
    line = f"{'  ' * depth}[{n.getRoleName()}] {n.name!r}"
    if n.description:
        line += f" description={n.description!r}"
    line += f" states={','.join(sorted(states(n)))}"
    for kind, targets in sorted(relations(n).items()):
        line += f" {kind}=" + ",".join(repr(t.name) for t in targets)
    print(line)
    for i in range(n.childCount):
        show(n.getChildAtIndex(i), depth + 1)


def tree(x, y, left, top, width, height):
    app = application()
    show(app)
    failed = []

    def expect(ok, what):
        print(("ok: " if ok else "FAIL: ") + what)
        if not ok:
            failed.append(what)

    frame = app.getChildAtIndex(0)
    expect(frame.getRoleName() == "frame" and frame.name == "Quillmark" and "active" in states(frame),
           "the window is the active frame Quillmark")
    usable = {"enabled", "sensitive", "visible", "showing"}
    rows = [("push button", "预览", usable | {"focusable", "focused"}),
            ("push button", "保存", usable | {"focusable"}),
            ("radio button", "精度保留5位", usable | {"focusable", "checkable"}),
            ("radio button", "精度保留6位", usable | {"focusable", "checkable"}),
            ("entry", "经度", usable | {"focusable", "editable", "single line"}),
            ("entry", "纬度", usable | {"focusable", "editable", "single line"}),
            ("entry", "文件名", usable | {"focusable", "editable", "single line"}),
            ("label", "自动保存在桌面", usable), ("label", "35.123456", usable), ("label", "115.123456", usable)]
    for role, name, wanted in rows:
        found = [n for n in nodes(frame) if n.name == name and n.getRoleName() == role]
        expect(len(found) == 1 and wanted <= states(found[0]), f"the {role} {name} with {sorted(wanted)}")
    for name in ("经度", "纬度", "文件名"):
        entry = node(name, "entry")
        labels = relations(entry).get("labelled-by", [])
        expect(len(labels) == 1 and labels[0].getRoleName() == "label" and labels[0].name == name,
               f"the entry {name} is labelled by the label {name}")
        text = entry.queryText()
        expect(text.getText(0, -1) != "" and text.characterCount == len(text.getText(0, -1)),
               f"the entry {name} has its text")
    expect(node("文件名", "entry").description == "自动保存在桌面", "the name box is described by 自动保存在桌面")
    group = relations(node("精度保留5位", "radio button")).get("member-of", [])
    expect(sorted(t.name for t in group) == ["精度保留5位", "精度保留6位"], "the radio buttons are one group")
    images = [n for n in frame if n.getRoleName() == "image"]
    overlays = sorted(c.name for i in images for c in i)
    expect(overlays == ["115.123456", "35.123456"], "the overlay labels are inside the picture")
    hidden = [i for i in images if "showing" not in states(i)]
    expect(len(hidden) == 1, "the kept picture lies outside the window, not showing")
    extents = node("预览", "push button").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    expect((extents.x, extents.y, extents.width, extents.height) == (x + left, y + top, width, height),
           f"Preview's extents on the screen {extents.x},{extents.y} {extents.width}x{extents.height}")
    text = node("文件名", "entry").queryText()
    expect(text.getStringAtOffset(1, pyatspi.TEXT_GRANULARITY_CHAR)[0] == "改", "text by character")
    expect(text.getStringAtOffset(2, pyatspi.TEXT_GRANULARITY_LINE)[0] == "修改的GPS", "text by line")
    return not failed


def preview():
    seen = {}

    def heard(event):
        if event.source.getRoleName() == "label":
            seen[event.source.name] = True

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
    longitude = node("经度", "entry").queryText().getText(0, -1)
    latitude = node("纬度", "entry").queryText().getText(0, -1)
    node("预览", "push button").queryAction().doAction(0)
    until(lambda: longitude in seen and latitude in seen,
          f"name-changed events of the overlay labels with {longitude} and {latitude}")
    print(f"name-changed: {longitude}, {latitude}")
    return True


def main(argv):
    command = argv[1]
    if command == "tree":
        return tree(*(int(a) for a in argv[2:8]))
    if command == "center":
        e = node(argv[2], argv[3]).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(e.x + e.width // 2, e.y + e.height // 2)
        return True
    if command == "place":
        x, y, scale, left, top, width, height = (int(a) for a in argv[2:9])
        e = node("预览", "push button").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(f"Preview at {e.x},{e.y} {e.width}x{e.height}")
        # The layer places the window in its own pixels: a desktop origin between two of them
        # is rounded down.
        return (abs(e.x - (x + left * scale)) < scale and abs(e.y - (y + top * scale)) < scale
                and (e.width, e.height) == (width * scale, height * scale))
    if command == "text":
        entry = node(argv[2], "entry").queryText()
        return until(lambda: entry.getText(0, -1) == argv[3], f"{argv[3]} in {argv[2]}")
    if command == "settext":
        entry = node(argv[2], "entry")
        held = argv[4] if len(argv) > 4 else argv[3]
        entry.queryEditableText().setTextContents(argv[3])
        return until(lambda: entry.queryText().getText(0, -1) == held, f"{held} in {argv[2]}")
    if command == "insert":
        # insert NAME POSITION TEXT LENGTH EXPECTED: a length past the text's end inserts it whole.
        entry = node(argv[2], "entry")
        entry.queryEditableText().insertText(int(argv[3]), argv[4], int(argv[5]))
        return until(lambda: entry.queryText().getText(0, -1) == argv[6], f"{argv[6]} in {argv[2]}")
    if command == "click":
        return node(argv[2], argv[3]).queryAction().doAction(0)
    if command == "checked":
        radio = node(argv[2], "radio button")
        return until(lambda: "checked" in states(radio), f"{argv[2]} checked")
    if command == "preview":
        return preview()
    sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    sys.exit(0 if main(sys.argv) else 1)
