#!/usr/bin/env python3
"""Lays the page around the browser build: copies web/'s files next to quayside.js, draws the
icons and writes the service worker with the list of files it keeps and a version that is the
hash of all of them, so any change to any file is a new version.

usage: package.py WEB_SOURCE_DIR BUILD_DIR"""
import hashlib
import json
import os
import shutil
import struct
import sys
import zlib

PAGE = ["index.html", "page.js", "manifest.webmanifest"]
BUILT = ["quayside.js", "quayside.wasm", "quayside.data"]
ICONS = [192, 512]


def png(size):
    """The icon: four cubes of the board's colours on harbour water, in rounded squares."""
    water = (0x2B, 0x6F, 0x9E)
    colours = [(0xE5, 0x48, 0x48), (0xFF, 0xD3, 0x4E), (0x3D, 0x8B, 0xF2), (0x4C, 0xC2, 0x6A)]
    rows = []
    cell, gap = size * 0.30, size * 0.06
    origin = (size - 2 * cell - gap) / 2
    radius = cell * 0.22
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            colour = water
            for i, c in enumerate(colours):
                x0 = origin + (i % 2) * (cell + gap)
                y0 = origin + (i // 2) * (cell + gap)
                dx = max(x0 + radius - x, 0, x - (x0 + cell - radius))
                dy = max(y0 + radius - y, 0, y - (y0 + cell - radius))
                if x0 <= x < x0 + cell and y0 <= y < y0 + cell and dx * dx + dy * dy <= radius * radius:
                    colour = c
            row += bytes(colour)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def main():
    source, build = sys.argv[1], sys.argv[2]
    for name in PAGE:
        shutil.copyfile(os.path.join(source, name), os.path.join(build, name))
    os.makedirs(os.path.join(build, "icons"), exist_ok=True)
    icons = []
    for size in ICONS:
        name = "icons/icon-%d.png" % size
        path = os.path.join(build, name)
        data = png(size)
        if not os.path.exists(path) or open(path, "rb").read() != data:
            with open(path, "wb") as f:
                f.write(data)
        icons.append(name)
    files = PAGE + BUILT + icons
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(build, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    version = digest.hexdigest()[:16]
    with open(os.path.join(source, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(build, "sw.js"), "w") as f:
        f.write(worker)
    print("web: version %s, %d files" % (version, len(files) + 1))


if __name__ == "__main__":
    main()
