#!/usr/bin/env python3
"""Writes the "QVZB" containers that tests/common/QvzbTestData.rc embeds as resources.

payload.qvzb  70000 bytes of the test pattern, magic "QVZB"
padded.qvzb   the same payload, magic "qvzb", 13 bytes of padding after the stream
damaged.qvzb  the same container with one byte of the stream changed
empty.qvzb    an empty payload
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def pattern(n):
    # the test program builds the same bytes (QvzbTest.cpp, TestPattern)
    return bytes(((i * 31) + (i >> 7)) & 0xFF for i in range(n))


def container(data, magic=b"QVZB"):
    return magic + struct.pack("<I", len(data)) + zlib.compress(data)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


payload = pattern(70000)
good = container(payload)
write("payload.qvzb", good)
write("padded.qvzb", container(payload, b"qvzb") + b"\0" * 13)
damaged = bytearray(good)
damaged[40] ^= 0x5A
write("damaged.qvzb", bytes(damaged))
write("empty.qvzb", container(b""))
