#!/usr/bin/python3
"""Times queries of the grid's table through AT-SPI, as a screen reader asks.

  atspi_timing.py PID LABEL COUNT

Asks COUNT times for the table's row count and the name of cell (1, 1) and
prints LABEL with the median and the largest time of one such query pair in
milliseconds. Exits 3 while the program or its table is not on the bus.
"""
import statistics
import sys
import time

import pyatspi

sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/tests/e2e")
from atspi_probe import application, find_table  # noqa: E402


def main(pid, label, count):
    app = application(pid)
    table = find_table(app) if app else None
    if table is None:
        return 3
    cells = table.queryTable()
    times = []
    for _ in range(count):
        start = time.perf_counter()
        cells.nRows
        cell = cells.getAccessibleAt(1, 1)
        if cell is not None:
            cell.name
        times.append((time.perf_counter() - start) * 1000)
    print("%-28s median %6.2f ms, max %7.2f ms (%d queries)"
          % (label, statistics.median(times), max(times), count))
    return 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1]), sys.argv[2], int(sys.argv[3])))
