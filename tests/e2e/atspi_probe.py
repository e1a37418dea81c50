#!/usr/bin/python3
"""What a screen reader reads of a program through AT-SPI (pyatspi).

  atspi_probe.py PID table            ROWS COLS of the table in the program's window
  atspi_probe.py PID cell ROW COL     NAME|STATES|ROW,COL of that cell: its name, which of
                                      focused, selected, showing it has, and the row and
                                      column the table gives for its index in the table
  atspi_probe.py PID place ROW COL    ROW-DESCRIPTION|COLUMN-DESCRIPTION of the table
  atspi_probe.py PID headers ROW COL  ROLE NAME|ROLE NAME of the table's row header of
                                      ROW and column header of COL, as Orca's Where Am I
                                      reads them ("none" for a missing one)
  atspi_probe.py PID described ROW COL  the description of that cell
  atspi_probe.py PID events N KEY     presses KEY (xdotool) and prints the first N
                                      object:state-changed:selected events that follow, one
                                      a line: "selected DETAIL ROW,COL" (DETAIL 1 for a cell
                                      joining the selection, 0 for one leaving it); gives
                                      up after 10 seconds, with what came
  atspi_probe.py PID extents ROW COL  "inside" when the cell's rectangle on screen is not
                                      empty and lies inside the table's, else both
  atspi_probe.py PID at ROW COL       INDEX|SELECTED|CELL for a row and column that may lie
                                      outside the table, as the table answers them:
                                      getIndexAt, isSelected ("true"/"false"), and the
                                      ROW,COL of the cell getAccessibleAt gives or "none"
  atspi_probe.py PID extents-at INDEX ROW COL SPANS of the cell at a child index
                                      (getRowColumnExtentsAtIndex), "none" when the table
                                      says there is none
  atspi_probe.py PID roles            the role of every object of the program outside the
                                      table, one a line
  atspi_probe.py PID combo LABEL      TEXT|SELECTION of the program's combo box labelled LABEL:
                                      its text (the entry it shows) and its selected range
                                      as START-END, empty when nothing is selected
  atspi_probe.py PID focus            FRAME|TABLE: "active" or "inactive" for the program's
                                      window, "focused" or "unfocused" for its table

An answer the program refuses (a D-Bus error) prints as "error".

Exits 3 when the program or its table is not (yet) on the bus. It never walks the
cells of a table: a grid may hold millions.
"""
import subprocess
import sys

import pyatspi
from gi.repository import GLib

NOT_FOUND = 3
EVENT_TIMEOUT_MS = 10000


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def objects(root):
    """Every object under root, breadth first, without the children of tables."""
    queue = [root]
    while queue:
        acc = queue.pop(0)
        yield acc
        if acc.getRole() != pyatspi.ROLE_TABLE:
            queue.extend(child for child in acc if child is not None)


def find_table(app):
    for acc in objects(app):
        if acc.getRole() == pyatspi.ROLE_TABLE:
            return acc
    return None


def labelled(acc, label):
    """Whether a label named label labels acc (the relation a screen reader reads)."""
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                if relation.getTarget(i).name == label:
                    return True
    return False


def answer(ask):
    """What ask() gives, or "error" when the program answered with a D-Bus error."""
    try:
        return ask()
    except GLib.Error:
        return "error"


def position(table, cell):
    """ROW,COL of a cell as the table gives it for the cell's index, or "none"."""
    if cell is None:
        return "none"
    index = cell.getIndexInParent()
    return "%d,%d" % (table.getRowAtIndex(index), table.getColumnAtIndex(index))


def extents_at(table, index):
    found, row, col, rows, cols, selected = table.getRowColumnExtentsAtIndex(index)
    if not found:
        return "none"
    return "%d %d %d %d %s" % (row, col, rows, cols, str(selected).lower())


def header_text(header):
    if header is None:
        return "none"
    return "%s %s" % (header.getRoleName(), header.name)


def selection_events(table, count, key):
    """The first count selected-state events after pressing key, as lines."""
    t = table.queryTable()
    seen = []

    def on_event(event):
        cell = event.source
        index = cell.getIndexInParent()
        seen.append("selected %d %d,%d" % (event.detail1, t.getRowAtIndex(index),
                                          t.getColumnAtIndex(index)))
        if len(seen) >= count:
            pyatspi.Registry.stop()

    def press():
        subprocess.run(["xdotool", "key", key], check=True)
        return False

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:selected")
    # A call to the program after the listener is in place: the bus has its
    # match rule before the key is pressed.
    t.nRows
    GLib.idle_add(press)
    GLib.timeout_add(EVENT_TIMEOUT_MS, give_up)
    pyatspi.Registry.start()
    return seen


def main(argv):
    pid, command, args = int(argv[1]), argv[2], argv[3:]
    app = application(pid)
    if app is None:
        return NOT_FOUND
    if command == "roles":
        for acc in objects(app):
            print(acc.getRoleName())
        return 0
    if command == "combo":
        for acc in objects(app):
            if acc.getRole() == pyatspi.ROLE_COMBO_BOX and labelled(acc, args[0]):
                text = acc.queryText()
                ranges = [text.getSelection(i) for i in range(text.getNSelections())]
                print("%s|%s" % (text.getText(0, -1),
                                 ",".join("%d-%d" % tuple(r) for r in ranges)))
                return 0
        return NOT_FOUND
    table = find_table(app)
    if table is None:
        return NOT_FOUND
    if command == "focus":
        frame = next((acc for acc in app if acc is not None
                      and acc.getRole() == pyatspi.ROLE_FRAME), None)
        active = frame is not None and frame.getState().contains(pyatspi.STATE_ACTIVE)
        focused = table.getState().contains(pyatspi.STATE_FOCUSED)
        print("%s|%s" % ("active" if active else "inactive", "focused" if focused else "unfocused"))
        return 0
    t = table.queryTable()
    if command == "table":
        print(t.nRows, t.nColumns)
        return 0
    if command == "at":
        row, col = int(args[0]), int(args[1])
        print("%s|%s|%s" % (answer(lambda: t.getIndexAt(row, col)),
                            answer(lambda: str(t.isSelected(row, col)).lower()),
                            answer(lambda: position(t, t.getAccessibleAt(row, col)))))
        return 0
    if command == "extents-at":
        print(answer(lambda: extents_at(t, int(args[0]))))
        return 0
    if command == "events":
        for line in selection_events(table, int(args[0]), args[1]):
            print(line)
        return 0
    row, col = int(args[0]), int(args[1])
    cell = t.getAccessibleAt(row, col)
    if command == "cell":
        states = cell.getState()
        wanted = [("focused", pyatspi.STATE_FOCUSED), ("selected", pyatspi.STATE_SELECTED),
                  ("showing", pyatspi.STATE_SHOWING)]
        names = ",".join(name for name, state in wanted if states.contains(state))
        index = cell.getIndexInParent()
        print("%s|%s|%d,%d" % (cell.name, names, t.getRowAtIndex(index), t.getColumnAtIndex(index)))
        return 0
    if command == "headers":
        print("%s|%s" % (header_text(t.getRowHeader(row)), header_text(t.getColumnHeader(col))))
        return 0
    if command == "described":
        print(cell.description)
        return 0
    if command == "place":
        print("%s|%s" % (t.getRowDescription(row), t.getColumnDescription(col)))
        return 0
    if command == "extents":
        c = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        w = table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        inside = (c.width > 0 and c.height > 0 and c.x >= w.x and c.y >= w.y
                  and c.x + c.width <= w.x + w.width and c.y + c.height <= w.y + w.height)
        print("inside" if inside else "cell %s table %s" % (tuple(c), tuple(w)))
        return 0
    print("unknown command " + command, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
