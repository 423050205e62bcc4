#!/usr/bin/env python3
"""Makes the archive fixtures of tests/platform/tst_Archive.cpp.

Run from anywhere: python3 tests/data/archive/make_fixtures.py
Needs jlha-utils (`lha`). Outputs, next to this script:

  original/                 the files every good archive holds (UTF-8 names)
  lzh/lh{0,5,6,7}_h{0,1,2}.lzh
                            made by jlha from original/ with Shift-JIS names
                            ("y"), method lh0 (store, "z") or o5/o6/o7, header
                            level 0/1/2
  zip/sjis.zip              Shift-JIS names without the UTF-8 flag, one of them
                            with a backslash separator as old Windows tools wrote
  zip/utf8.zip              Python's zipfile: names flagged UTF-8
  hostile/*.zip, *.lzh      entries that must not escape the destination, links,
                            a data check failure, a truncated archive, names
                            that cannot be decoded or made

The names "表" (95 5C) and "ソ" (83 5C) carry a backslash byte as their second
byte; "ソフト" is a folder, so level 0/1 paths hold 5C both as a separator and
inside characters.
Hostile LZH archives are level-0 headers with stored (-lh0-) data written
here byte by byte, or jlha archives with bytes patched; nothing here compresses.
"""
import os
import shutil
import struct
import subprocess
import tempfile
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ORIGINAL = os.path.join(HERE, "original")

# Probe path of the absolute-name cases; the test checks it never appears.
ABSOLUTE_PROBE = "/tmp/korimax-archive-absolute-probe.txt"

FILES = {
    "表示.txt": ("この書庫のテストです。\r\n" * 60).encode("cp932"),
    "ソフト/予定表.txt": b"".join(b"line %04d of the schedule\r\n" % i for i in range(120)),
    "ソフト/data.bin": bytes((i * 7919 + (i >> 3) * 31) & 0xFF for i in range(3000)),
    "empty.txt": b"",
}


def write_originals():
    shutil.rmtree(ORIGINAL, ignore_errors=True)
    for name, data in FILES.items():
        path = os.path.join(ORIGINAL, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def make_lzh():
    out = os.path.join(HERE, "lzh")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    env = dict(os.environ, LC_ALL="C.UTF-8")
    names = list(FILES)
    for method, switch in (("lh0", "z"), ("lh5", "o5"), ("lh6", "o6"), ("lh7", "o7")):
        for level in (0, 1, 2):
            target = os.path.join(out, f"{method}_h{level}.lzh")
            subprocess.run(["lha", f"c{level}{switch}y", target] + names,
                           cwd=ORIGINAL, env=env, check=True, stdout=subprocess.DEVNULL)
            listing = subprocess.run(["lhasa", "v", target], capture_output=True).stdout
            assert f"-{method}-".encode() in listing, (target, listing)


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def lzh_stored(name, data, mode=None, crc=None):
    """One level-0 header with -lh0- data; `mode` adds LHa for UNIX's 'U' part."""
    crc = crc16(data) if crc is None else crc
    body = b"-lh0-" + struct.pack("<IIIBBB", len(data), len(data), 0x5A210000, 0x20, 0,
                                  len(name)) + name + struct.pack("<H", crc)
    if mode is not None:
        body += b"U\x00" + struct.pack("<IHHH", 0x5F000000, mode, 0, 0)
    return bytes([len(body), sum(body) & 0xFF]) + body + data


def zip_archive(entries):
    """A ZIP written field by field. entries: (name bytes, data, options)."""
    local, central = b"", b""
    for name, data, opt in entries:
        method = 8 if opt.get("deflate") else 0
        stored = data
        if method == 8:
            c = zlib.compressobj(9, zlib.DEFLATED, -15)
            stored = c.compress(data) + c.flush()
        crc = opt.get("crc", zlib.crc32(data))
        size = opt.get("declared_size", len(data))
        flags = (0x800 if opt.get("utf8") else 0) | (1 if opt.get("encrypted") else 0)
        made_by = 0x0314 if "unix_mode" in opt else 0x0014
        external = (opt["unix_mode"] << 16) if "unix_mode" in opt else 0x20
        head = struct.pack("<HHHHHIIIHH", 20, flags, method, 0, 0x5A21, crc, len(stored),
                           size, len(name), 0)
        central += b"PK\x01\x02" + struct.pack("<H", made_by) + head + struct.pack(
            "<HHHII", 0, 0, 0, external, len(local)) + name
        local += b"PK\x03\x04" + head + name + stored
    end = b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(entries), len(entries),
                                       len(central), len(local), 0)
    return local + central + end


def sjis(text):
    return text.encode("cp932")


def make_zip():
    out = os.path.join(HERE, "zip")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    entries = [
        (sjis("表示.txt"), FILES["表示.txt"], {"deflate": True}),
        (sjis("ソフト\\予定表.txt"), FILES["ソフト/予定表.txt"], {"deflate": True}),
        (sjis("ソフト/data.bin"), FILES["ソフト/data.bin"], {}),
        (sjis("empty.txt"), b"", {}),
    ]
    with open(os.path.join(out, "sjis.zip"), "wb") as f:
        f.write(zip_archive(entries))
    with zipfile.ZipFile(os.path.join(out, "utf8.zip"), "w") as z:
        for name, data in FILES.items():
            z.writestr(zipfile.ZipInfo(name, (2003, 10, 1, 12, 0, 0)), data,
                       zipfile.ZIP_DEFLATED if len(data) > 1000 else zipfile.ZIP_STORED)
    info = zipfile.ZipFile(os.path.join(out, "utf8.zip")).infolist()
    assert all(i.flag_bits & 0x800 for i in info if not i.filename.isascii())


def make_hostile():
    out = os.path.join(HERE, "hostile")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    good = (b"good.txt", b"stays inside\n")

    def z(name, bad_entries):
        with open(os.path.join(out, name), "wb") as f:
            f.write(zip_archive([(n, d, o) for n, d, o in bad_entries] + [good + ({},)]))

    def l(name, bad_entries):
        blob = b"".join(lzh_stored(n, d, **o) for n, d, o in bad_entries)
        with open(os.path.join(out, name), "wb") as f:
            f.write(blob + lzh_stored(*good) + b"\x00")

    probe = ABSOLUTE_PROBE.encode()
    z("absolute.zip", [(probe, b"absolute\n", {})])
    z("dotdot.zip", [(b"../x.txt", b"up\n", {})])
    z("nested_dotdot.zip", [(b"a/../../x.txt", b"up\n", {})])
    z("backslash_dotdot.zip", [(b"..\\x.txt", b"up\n", {})])
    z("drive.zip", [(b"C:\\x.txt", b"drive\n", {})])
    z("symlink.zip", [(b"link", b"..", {"unix_mode": 0o120777}),
                      (b"link/x.txt", b"through the link\n", {})])
    z("symlink_absolute.zip", [(b"abs", b"/tmp", {"unix_mode": 0o120777}),
                               (b"abs/korimax-archive-link-probe.txt", b"through\n", {})])
    l("absolute.lzh", [(probe, b"absolute\n", {})])
    l("dotdot.lzh", [(b"..\\x.txt", b"up\n", {})])
    l("nested_dotdot.lzh", [(sjis("ソ\\..\\..\\x.txt"), b"up\n", {})])
    l("drive.lzh", [(b"C:\\x.txt", b"drive\n", {})])
    l("symlink.lzh", [(b"link|..", b"", {"mode": 0o120777}),
                      (b"link\\x.txt", b"through the link\n", {})])
    # 0x81 0x20 and 0xFF are no Shift-JIS (CP932) sequences.
    z("undecodable.zip", [(b"bad\x81\x20\xff.txt", b"name\n", {})])
    l("undecodable.lzh", [(b"bad\x81\x20\xff.txt", b"name\n", {})])
    # A file whose name leaves nothing once "." drops out (libarchive reads
    # ZIP and LZH devices and FIFOs as plain files, so this is the special
    # file an archive can hold).
    z("noname.zip", [(b".", b"no name\n", {})])
    # Traditional PKWARE encryption: flag bit 0, a 12-byte header before the data.
    z("encrypted.zip", [(b"secret.txt", bytes(range(12)) + b"ciphertext", {"encrypted": True})])

    # Names that no Linux file system can make (components over 255 bytes),
    # and "taken", which the test makes a folder first; the files around
    # them must still land.
    with open(os.path.join(out, "uncreatable.zip"), "wb") as f:
        f.write(zip_archive([
            (b"first.txt", b"first\n", {}),
            (b"A" * 3996 + b".txt", b"long\n", {}),
            (b"taken", b"a folder has this name\n", {}),
            (b"B" * 300 + b"/inner.txt", b"long folder\n", {}),
            (b"C" * 256, b"just too long\n", {}),
            (b"last.txt", b"last\n", {}),
        ]))

    # Small bombs: 64 MiB of zeros deflated to 64 KB between two small files,
    # once with its true size and once declaring 100 bytes.
    zeros = bytes(64 << 20)
    for name, declared in (("bomb.zip", len(zeros)), ("bomb_lying.zip", 100)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(zip_archive([
                (b"first.txt", b"first\n", {}),
                (b"bomb.bin", zeros, {"deflate": True, "declared_size": declared}),
                (b"after.txt", b"after\n", {}),
            ]))

    # Data that fails its check: the same name as a file the test puts there first.
    data = b"replacement that must not land\n" * 20
    with open(os.path.join(out, "crc.zip"), "wb") as f:
        f.write(zip_archive([(b"victim.txt", data, {"crc": zlib.crc32(data) ^ 1})]))
    with open(os.path.join(out, "crc.lzh"), "wb") as f:
        f.write(lzh_stored(b"victim.txt", data, crc=crc16(data) ^ 1) + b"\x00")
    # A compressed LZH entry with one byte of its data changed.
    lh5 = bytearray(open(os.path.join(HERE, "lzh", "lh5_h2.lzh"), "rb").read())
    header = struct.unpack_from("<H", lh5, 0)[0]
    lh5[header + 10] ^= 0x55
    with open(os.path.join(out, "corrupt_lh5.lzh"), "wb") as f:
        f.write(lh5)

    # Truncated in the middle of the first entry's data.
    whole = zip_archive([(b"victim.txt", data, {})])
    with open(os.path.join(out, "truncated.zip"), "wb") as f:
        f.write(whole[: 30 + len(b"victim.txt") + len(data) // 2])
    whole = lzh_stored(b"victim.txt", data)
    with open(os.path.join(out, "truncated.lzh"), "wb") as f:
        f.write(whole[: len(whole) - len(data) // 2])


if __name__ == "__main__":
    write_originals()
    make_lzh()
    make_zip()
    make_hostile()
