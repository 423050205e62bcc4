#!/usr/bin/env python3
# Patches an ISO 9660 image in place into a fan-out: in the folder PATH and
# in each folder of the chain below it through FIRST, every subfolder record
# is made to point at FIRST's directory, so each level's records all lead to
# one folder (a tree of COUNT^LEVELS folders from a few sectors).
#   fan_out_iso.py IMAGE PATH FIRST     e.g. disc.iso ICON A00
import struct
import sys

SECTOR = 2048


def records(image, extent, size):
    """(offset, record) of each directory record, "." and ".." left out."""
    at = 0
    while at < size:
        offset = extent * SECTOR + at
        length = image[offset]
        if length == 0:
            at = (at // SECTOR + 1) * SECTOR
            continue
        record = image[offset:offset + length]
        name_length = record[32]
        name = bytes(record[33:33 + name_length])
        if name not in (b"\0", b"\1"):
            yield offset, record, name.split(b";")[0]
        at += length


def place(record):
    return struct.unpack_from("<I", record, 2)[0], struct.unpack_from("<I", record, 10)[0]


def main():
    path, first = sys.argv[2], sys.argv[3].encode()
    with open(sys.argv[1], "r+b") as f:
        image = bytearray(f.read())
        root = image[16 * SECTOR + 156:16 * SECTOR + 156 + 34]
        extent, size = place(root)
        for part in path.encode().split(b"/"):
            extent, size = next(place(r) for _, r, n in records(image, extent, size) if n == part)
        levels = 0
        while True:
            folders = [(o, r, n) for o, r, n in records(image, extent, size) if r[25] & 2]
            target = next((place(r) for _, r, n in folders if n == first), None)
            if target is None:
                break
            for offset, _, _ in folders:
                struct.pack_into("<I", image, offset + 2, target[0])
                struct.pack_into(">I", image, offset + 6, target[0])
                struct.pack_into("<I", image, offset + 10, target[1])
                struct.pack_into(">I", image, offset + 14, target[1])
            extent, size = target
            levels += 1
        f.seek(0)
        f.write(image)
    print(levels)


main()
