#!/usr/bin/env python3
# Writes a ZIP of COUNT deflated entries of MIB MiB of zeros each (2 GiB by
# default), an archive of a few MB whose unpack takes seconds even on a fast
# machine. The deflate stream is made once and stored COUNT times, so
# writing the archive costs about one entry's compression.
#   zeros_zip.py OUT.zip COUNT [MIB]
import struct
import sys
import zlib

out_path, count = sys.argv[1], int(sys.argv[2])
size = (int(sys.argv[3]) if len(sys.argv) > 3 else 2048) << 20
chunk = bytes(1 << 24)
compressor = zlib.compressobj(1, zlib.DEFLATED, -15)
parts, crc = [], 0
for _ in range(size // len(chunk)):
    parts.append(compressor.compress(chunk))
    crc = zlib.crc32(chunk, crc)
parts.append(compressor.flush())
stream = b"".join(parts)

central = []
with open(out_path, "wb") as out:
    for i in range(count):
        name = ("zeros%d.bin" % (i + 1)).encode("ascii")
        offset = out.tell()
        # version 2.0, no flags, deflate, no time, CRC, sizes, name
        fields = struct.pack("<HHHHHIII", 20, 0, 8, 0, 0x21, crc, len(stream), size)
        out.write(b"PK\x03\x04" + fields + struct.pack("<HH", len(name), 0) + name)
        out.write(stream)
        central.append(b"PK\x01\x02" + struct.pack("<H", 20) + fields +
                       struct.pack("<HHHHHII", len(name), 0, 0, 0, 0, 0, offset) + name)
    start = out.tell()
    directory = b"".join(central)
    out.write(directory)
    out.write(b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, count, count, len(directory), start, 0))
