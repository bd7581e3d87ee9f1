#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

"""A FUSE file system of files that misbehave while they are read, the way a
device's storage may: mounted on MOUNTPOINT in the foreground until it is
unmounted or the process that started it ends.

    fuse-fixture.py MOUNTPOINT

Every open of a file starts its story afresh:
- zero-size:   reports size 0 but has content, like a procfs file;
- grows:       one more line appears once the first read is answered;
- appending:   every read finds a thousand more lines at the end, without end;
- shrinks:     the first read delivers part of the file, which then shrinks to it.
"""

import errno
import os
import stat
import subprocess
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations

CONTENT = b"Target: modela200\nMemory: 1234\n"


class Story:
    """What one open of a file reads and reports."""

    def __init__(self, name):
        self.name = name
        self.content = CONTENT
        self.reads = 0

    def size(self):
        return 0 if self.name == "zero-size" else len(self.content)

    def read(self, size, offset):
        self.reads += 1
        if self.name == "shrinks" and self.reads == 1:
            self.content = CONTENT[: CONTENT.index(b"4")]
        elif self.name == "appending":
            self.content += b"".join(b"Memory: %d\n" % n for n in range(1000))
        data = self.content[offset : offset + size]
        # Once the first read is answered: a reader that stops at the reported
        # size sees the line only in the size it checks after reading.
        if self.name == "grows" and self.reads == 1:
            self.content += b"Memory: 16\n"
        return data


NAMES = ("zero-size", "grows", "appending", "shrinks")


class Fixture(Operations):
    def __init__(self):
        self.stories = {}
        self.latest = {}
        self.next_fh = 1
        self.mutex = threading.Lock()

    def getattr(self, path, fh=None):
        if path == "/":
            return {"st_mode": stat.S_IFDIR | 0o555, "st_nlink": 2}
        name = path[1:]
        if name not in NAMES:
            raise FuseOSError(errno.ENOENT)
        with self.mutex:
            story = self.stories.get(fh) or self.latest.get(name) or Story(name)
            size = story.size()
        return {"st_mode": stat.S_IFREG | 0o444, "st_nlink": 1, "st_size": size}

    def readdir(self, path, fh):
        return [".", ".."] + list(NAMES)

    def open(self, path, flags):
        name = path[1:]
        if name not in NAMES:
            raise FuseOSError(errno.ENOENT)
        with self.mutex:
            fh = self.next_fh
            self.next_fh += 1
            self.stories[fh] = self.latest[name] = Story(name)
        return fh

    def read(self, path, size, offset, fh):
        with self.mutex:
            return self.stories[fh].read(size, offset)

    def release(self, path, fh):
        with self.mutex:
            self.stories.pop(fh, None)
        return 0


def unmount_when_orphaned(mountpoint, parent):
    # A test that dies must not leave its mount behind.
    while os.getppid() == parent:
        time.sleep(0.2)
    subprocess.run(["fusermount", "-u", "-z", mountpoint], check=False)
    os._exit(0)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    mountpoint = sys.argv[1]
    threading.Thread(
        target=unmount_when_orphaned, args=(mountpoint, os.getppid()), daemon=True
    ).start()
    # direct_io and no attribute caching: every read and stat reaches the fixture.
    FUSE(Fixture(), mountpoint, foreground=True, ro=True, direct_io=True,
         attr_timeout=0, entry_timeout=0, negative_timeout=0)


if __name__ == "__main__":
    main()
