#!/usr/bin/env python3
"""Packs a file into the program's compressed container: "QVZB", the u32 little-endian size,
then one zlib stream at the default level. The output is rewritten only when it changes, so
that the resources embedding it are not rebuilt for nothing."""
import struct
import sys
import zlib

source, target = sys.argv[1], sys.argv[2]
with open(source, 'rb') as f:
    data = f.read()
packed = b'QVZB' + struct.pack('<I', len(data)) + zlib.compress(data)
try:
    with open(target, 'rb') as f:
        if f.read() == packed:
            sys.exit(0)
except OSError:
    pass
with open(target, 'wb') as f:
    f.write(packed)
