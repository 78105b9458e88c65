#!/usr/bin/python3
# Reads and drives one program's windows through the accessibility tree (AT-SPI), as a screen
# reader or a UI test does. The program is named by its process id.
#
#   atspi_driver.py table PID [COLUMN]        the rows of the program's first table (with a
#                                             column of that title), one line each, cells
#                                             separated by tabs
#   atspi_driver.py text PID NAME VALUE       puts the text in the editable field of that name
#                                             and prints what it then holds
#   atspi_driver.py tab PID NAME              selects the notebook page of that name
#   atspi_driver.py click PID ROLE NAME       activates the element (its first action) and prints
#                                             "checked" or "unchecked" afterwards
#   atspi_driver.py state PID ROLE NAME       prints "checked" or "unchecked"
#   atspi_driver.py set PID LABEL VALUE       sets the number of the field that the label names
#                                             (a spin button) and prints the value it then holds
#   atspi_driver.py elements PID NAME         the children of the element of that name (a view
#                                             that draws its own elements, as the timeline), one
#                                             line each: role, name, description, screen extents
#                                             "x y width height", actions, states focused and
#                                             showing; a list's rows follow it, indented by two
#                                             spaces
#   atspi_driver.py activate PID NAME         runs the first action ("activate") of the first
#                                             element of that name below a view's element
#   atspi_driver.py events PID SECONDS        prints "listening", then for SECONDS every
#                                             children-changed, name or description change and
#                                             focus change of the program, one line each: event
#                                             type, the source's name, the child's name (for
#                                             children-changed)
#
# Each waits up to TIMEOUT seconds (the environment's ATSPI_DRIVER_TIMEOUT, default 20) for the
# program and the element to appear, and up to 3 seconds for each answer of the program (a
# read is asked again); exit status 0 on success, 1 when nothing was found, 2 on a usage error.
import os
import sys
import time

import pyatspi

TIMEOUT = float(os.environ.get("ATSPI_DRIVER_TIMEOUT", "20"))
# libatspi waits for each answer up to 15 seconds while a program is new to it (as every program
# is to this short-lived driver), then under a second, and raises when none comes. Under load an
# answer is now and then lost rather than late: a call waits up to 3 seconds throughout, and a
# read that goes unanswered is asked again while TIMEOUT lasts (an action is never repeated).
pyatspi.setTimeout(3000, 3000)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(node, depth=0):
    """Every element below node, depth first (elements that vanish on the way are left out)."""
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def find(pid, predicate):
    deadline = time.monotonic() + TIMEOUT
    while True:
        app = application(pid)
        for node in walk(app):
            try:
                if predicate(node):
                    return node
            except Exception:
                continue
        if time.monotonic() > deadline:
            return None
        time.sleep(0.2)


def read(what):
    """What the reading gives, asked again while it fails (an unanswered call) and TIMEOUT lasts."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        try:
            return what()
        except Exception:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.2)


def checked(node):
    return "checked" if node.getState().contains(pyatspi.STATE_CHECKED) else "unchecked"


def named(role, name):
    return lambda node: node.getRoleName() == role and node.name == name


def table_rows(table):
    text = table.queryTable()
    rows = []
    for row in range(text.nRows):
        cells = []
        for column in range(text.nColumns):
            cell = text.getAccessibleAt(row, column)
            cells.append(cell.name if cell is not None else "")
        rows.append("\t".join(cells))
    return rows


def element_lines(node, indent=""):
    lines = []
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        extents = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        try:
            action = child.queryAction()
            actions = ",".join(action.getName(i) for i in range(action.nActions))
        except NotImplementedError:
            actions = ""
        states = child.getState()
        flags = ",".join(name for name, state in (("focused", pyatspi.STATE_FOCUSED),
                                                  ("showing", pyatspi.STATE_SHOWING))
                         if states.contains(state))
        lines.append("\t".join([indent + child.getRoleName(), child.name, child.description,
                                "%d %d %d %d" % (extents.x, extents.y, extents.width,
                                                 extents.height), actions, flags]))
        lines.extend(element_lines(child, indent + "  "))
    return lines


def main(argv):
    if len(argv) < 3:
        print(__doc__ or "usage", file=sys.stderr)
        return 2
    command, pid = argv[1], int(argv[2])
    if command == "table" and len(argv) in (3, 4):
        def wanted(node):
            if node.getRoleName() != "table":
                return False
            if len(argv) == 3:
                return True
            table = node.queryTable()
            return any(table.getColumnDescription(column) == argv[3] or
                       (table.getColumnHeader(column) is not None and
                        table.getColumnHeader(column).name == argv[3])
                       for column in range(table.nColumns))
        table = find(pid, wanted)
        if table is None:
            print("no table", file=sys.stderr)
            return 1
        for row in read(lambda: table_rows(table)):
            print(row)
        return 0
    if command in ("click", "state") and len(argv) == 5:
        node = find(pid, named(argv[3], argv[4]))
        if node is None:
            print("no %s named %r" % (argv[3], argv[4]), file=sys.stderr)
            return 1
        if command == "click":
            action = node.queryAction()
            action.doAction(0)
            time.sleep(0.3)
        print(read(lambda: checked(node)))
        return 0
    if command == "set" and len(argv) == 5:
        label = find(pid, named("label", argv[3]))
        target = None
        if label is not None:
            for relation in label.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
                    target = relation.getTarget(0)
        if target is None:
            print("no field labelled %r" % argv[3], file=sys.stderr)
            return 1
        value = target.queryValue()
        value.currentValue = float(argv[4])
        time.sleep(0.3)
        print(int(read(lambda: value.currentValue)))
        return 0
    if command == "text" and len(argv) == 5:
        node = find(pid, lambda node: node.name == argv[3] and node.getRoleName() == "text")
        if node is None:
            print("no text field named %r" % argv[3], file=sys.stderr)
            return 1
        node.queryEditableText().setTextContents(argv[4])
        time.sleep(0.3)
        text = node.queryText()
        print(read(lambda: text.getText(0, text.characterCount)))
        return 0
    if command == "tab" and len(argv) == 4:
        node = find(pid, named("page tab", argv[3]))
        if node is None:
            print("no page tab named %r" % argv[3], file=sys.stderr)
            return 1
        parent = node.parent
        parent.querySelection().selectChild(node.getIndexInParent())
        time.sleep(0.3)
        print("selected")
        return 0
    if command == "elements" and len(argv) == 4:
        view = find(pid, lambda node: node.name == argv[3] and node.childCount > 0)
        if view is None:
            print("no element named %r with children" % argv[3], file=sys.stderr)
            return 1
        for line in read(lambda: element_lines(view)):
            print(line)
        return 0
    if command == "activate" and len(argv) == 4:
        node = find(pid, lambda node: node.name == argv[3] and
                    node.getRoleName() in ("push button", "list item"))
        if node is None:
            print("no element named %r" % argv[3], file=sys.stderr)
            return 1
        node.queryAction().doAction(0)
        print("activated")
        return 0
    if command == "events" and len(argv) == 4:
        from gi.repository import GLib

        def heard(event):
            try:
                if event.host_application is None or \
                        event.host_application.get_process_id() != pid:
                    return
            except Exception:
                return
            child = ""
            if event.type.startswith("object:children-changed"):
                try:
                    child = event.any_data.name if event.any_data is not None else ""
                except Exception:
                    child = ""
            try:
                source = event.source.name
            except Exception:
                source = ""
            print("\t".join([str(event.type), source, child]), flush=True)

        for kind in ("object:children-changed", "object:property-change:accessible-name",
                     "object:property-change:accessible-description",
                     "object:state-changed:focused"):
            pyatspi.Registry.registerEventListener(heard, kind)
        GLib.timeout_add(int(float(argv[3]) * 1000), lambda: pyatspi.Registry.stop())
        GLib.timeout_add(300, lambda: print("listening", flush=True) and False)
        pyatspi.Registry.start()
        return 0
    print("unknown command", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
