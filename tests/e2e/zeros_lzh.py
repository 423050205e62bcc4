#!/usr/bin/env python3
# Writes an LZH (lh5, header level 0) of one entry of SIZE zero bytes that
# is made in a second and unpacks slowly: after one literal zero every code
# copies MATCH bytes from one byte back and costs one bit, so the decoder
# works through SIZE / MATCH codes (MATCH 3, the shortest, makes 200 MB take
# about as long as 200 MB of ordinary files).
#   zeros_lzh.py OUT.lzh SIZE [MATCH] [NAME]
import struct
import sys

out_path, size = sys.argv[1], int(sys.argv[2])
match = int(sys.argv[3]) if len(sys.argv) > 3 else 3
name = (sys.argv[4] if len(sys.argv) > 4 else "zeros.bin").encode("ascii")
assert size >= 1 and 3 <= match <= 256 and len(name) < 200

bits = []  # the stream as text of 0 and 1, joined once at the end


def put(value, width):
    bits.append(format(value, "0%db" % width))


# A block of codes of one bit each: "0" the literal zero, "1" a match of
# `length` bytes one byte back. The character table gives those two symbols
# one bit each; its lengths are coded with a table of two symbols, "length 0"
# (code 0) and "length 1" (code 1); the position table holds code 0 alone
# (given as "no lengths" and the symbol), which takes no bits.
def block(codes, length):
    symbol = 256 + length - 3
    put(len(codes), 16)
    put(4, 5)  # code-length table: 4 lengths, 1 0 0, no zeros skipped, 1
    put(1, 3)
    put(0, 3)
    put(0, 3)
    put(0, 2)
    put(1, 3)
    put(symbol + 1, 9)  # character table: lengths of symbols 0..symbol
    bits.append("1" + "0" * (symbol - 1) + "1")
    put(0, 4)
    put(0, 4)
    bits.append(codes)


# The first code is the literal (the window starts out filled with blanks).
runs, tail = divmod(size - 1, match)
first = "0"
while runs or first:
    n = min(runs, 0xFFFF - len(first))
    block(first + "1" * n, match)
    runs -= n
    first = ""
if tail >= 3:
    block("1", tail)
elif tail:
    block("0" * tail, match)
stream = "".join(bits)
stream += "0" * (-len(stream) % 8)
data = int(stream, 2).to_bytes(len(stream) // 8, "big")

# Level-0 header (DOS time of 1980-01-01); the CRC-16 of zero bytes is 0.
body = b"-lh5-" + struct.pack("<IIIBB", len(data), size, 0x00210000, 0x20, 0)
body += struct.pack("B", len(name)) + name + struct.pack("<H", 0)
with open(out_path, "wb") as out:
    out.write(struct.pack("BB", len(body), sum(body) & 0xFF) + body + data + b"\x00")
