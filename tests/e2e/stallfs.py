#!/usr/bin/python3
# A FUSE file system for the end-to-end tests of reads that never return.
#   stallfs.py MOUNTPOINT [--single-threaded]
# Its files:
#   blocked.txt   4 MiB whose first 2 MiB read at once; a read past them
#                 waits until the file system is unmounted or ended
#   stalled.txt   every read waits likewise
#   changing.txt  a file whose identity (inode, size) changes at every open
#   slow.txt      2 MiB whose every read takes 40 ms: a load of it shows the
#                 progress dialog and ends on its own
#   brief.txt     256 KiB read alike: a load that waits for its reads and
#                 ends before the dialog is due
# It runs in the foreground until it is ended or unmounted; a read that waits
# is then answered with an error. --single-threaded answers one request at a
# time, as many daemons do: while a read waits, every other call on the file
# system (an open, a stat, the flush of a close) waits behind it.
import errno
import stat
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations

SIZE = 4 << 20
READY = 2 << 20
LINE = b"x" * 99 + b"\n"
SLOW = {"/slow.txt": 2 << 20, "/brief.txt": 256 << 10}
SLOW_READ = 0.04


class StallFS(Operations):
    def __init__(self):
        self.release = threading.Event()
        self.opens = 0

    def getattr(self, path, fh=None):
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2)
        if path in ("/blocked.txt", "/stalled.txt"):
            return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=SIZE,
                        st_mtime=1000000000, st_ino=2 if path == "/blocked.txt" else 3)
        if path == "/changing.txt":
            return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=100 * (self.opens + 1),
                        st_mtime=1000000000 + self.opens)
        if path in SLOW:
            return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=SLOW[path],
                        st_mtime=1000000000, st_ino=4 if path == "/slow.txt" else 5)
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", "..", "blocked.txt", "stalled.txt", "changing.txt"] + [
            name[1:] for name in SLOW]

    def open(self, path, flags):
        if path == "/changing.txt":
            self.opens += 1
        return 0

    def read(self, path, size, offset, fh):
        if path == "/changing.txt":
            data = LINE * (self.opens + 1)
            return data[offset:offset + size]
        if path in SLOW:
            time.sleep(SLOW_READ)
            size = max(0, min(size, SLOW[path] - offset))
        elif path == "/stalled.txt" or offset + size > READY:
            self.release.wait()
            raise FuseOSError(errno.EIO)
        if size == 0:
            return b""
        block = LINE * (size // len(LINE) + 2)
        start = offset % len(LINE)
        return block[start:start + size]

    def destroy(self, path):
        self.release.set()


if __name__ == "__main__":
    # direct_io: every read reaches this process, none is served from a cache.
    FUSE(StallFS(), sys.argv[1], foreground=True, direct_io=True, attr_timeout=0,
         entry_timeout=0, nothreads="--single-threaded" in sys.argv[2:])
