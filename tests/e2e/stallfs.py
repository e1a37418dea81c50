#!/usr/bin/python3
# A FUSE file system for the end-to-end tests of reads that never return.
#   stallfs.py MOUNTPOINT
# Its files:
#   blocked.txt   4 MiB whose first 2 MiB read at once; a read past them
#                 waits until the file system is unmounted or ended
#   stalled.txt   every read waits likewise
#   changing.txt  a file whose identity (inode, size) changes at every open
# It runs in the foreground until it is ended or unmounted; a read that waits
# is then answered with an error.
import errno
import stat
import sys
import threading

from fusepy import FUSE, FuseOSError, Operations

SIZE = 4 << 20
READY = 2 << 20
LINE = b"x" * 99 + b"\n"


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
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", "..", "blocked.txt", "stalled.txt", "changing.txt"]

    def open(self, path, flags):
        if path == "/changing.txt":
            self.opens += 1
        return 0

    def read(self, path, size, offset, fh):
        if path == "/changing.txt":
            data = LINE * (self.opens + 1)
            return data[offset:offset + size]
        if path == "/stalled.txt" or offset + size > READY:
            self.release.wait()
            raise FuseOSError(errno.EIO)
        block = LINE * (size // len(LINE) + 2)
        start = offset % len(LINE)
        return block[start:start + size]

    def destroy(self, path):
        self.release.set()


if __name__ == "__main__":
    # direct_io: every read reaches this process, none is served from a cache.
    FUSE(StallFS(), sys.argv[1], foreground=True, direct_io=True, attr_timeout=0,
         entry_timeout=0)
