#!/usr/bin/env python3
"""Wraps an EMF (a fuzzer finding of fuzz_emf) in a 256 x 256 placeable WMF that
carries it in MFCOMMENT escapes, so that the loader reaches the EMF player with it.

    tests/fuzz/wrap_emf.py finding.emf tests/fixtures/pictures/regressions/NAME.wmf
"""
import struct
import sys

PIECE = 8192


def record(function, params):
    if len(params) % 2:
        params += b"\0"
    return struct.pack("<IH", 3 + len(params) // 2, function) + params


def main(source, target):
    emf = open(source, "rb").read()
    pieces = [emf[i:i + PIECE] for i in range(0, len(emf), PIECE)] or [b""]
    body = b""
    done = 0
    for piece in pieces:
        done += len(piece)
        params = struct.pack("<HH", 0x000F, 34 + len(piece)) + b"WMFC"
        params += struct.pack("<IIHIIIII", 1, 0x00010000, 0, 0, len(pieces), len(piece), len(emf) - done, len(emf))
        body += record(0x0626, params + piece)
    body += struct.pack("<IH", 3, 0)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 16, 0, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 256, 256, 96, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    with open(target, "wb") as out:
        out.write(placeable + struct.pack("<H", checksum) + header + body)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
