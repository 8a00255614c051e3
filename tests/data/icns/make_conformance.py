#!/usr/bin/python3
# Decodes the image elements of every ICNS file of the corpus with Pillow's ICNS plug-in
# (each element read by the plug-in's own element readers, paired with its mask element) and
# writes conformance.tsv: file, element type, width, height, FNV-1a 64 over the RGBA pixels
# (top row first) or "fail" for a file the plug-in refuses. Only the element types the program's
# reader knows are listed (RGB and mask pairs, PNG and JPEG 2000 elements of every size).
#   usage: make_conformance.py CORPUS_DIR > conformance.tsv
import io, os, struct, sys
from PIL import Image, IcnsImagePlugin as I

RGB = {b'is32': (16, b's8mk'), b'il32': (32, b'l8mk'), b'ih32': (48, b'h8mk'), b'it32': (128, b't8mk')}
COMPRESSED = {b'ic08': 256, b'ic09': 512, b'ic10': 1024, b'ic07': 128, b'ic11': 32, b'ic12': 64, b'ic13': 256,
              b'ic14': 512, b'icp4': 16, b'icp5': 32, b'icp6': 64}

def fnv(im):
    h = 0xcbf29ce484222325
    for b in im.convert('RGBA').tobytes():
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return '%016x' % h

def elements(data):
    # the element headers of the block, as the plug-in walks them
    out, pos = {}, 8
    while pos + 8 <= len(data):
        code, length = data[pos:pos + 4], struct.unpack('>I', data[pos + 4:pos + 8])[0]
        if length < 8: break
        out.setdefault(code, (pos + 8, length - 8))
        pos += length
    return out

folder = sys.argv[1]
print('# file\telement\twidth\theight\tfnv1a64 (or fail)')
for name in sorted(os.listdir(os.path.join(folder, 'icns'))):
    rel = 'icns/' + name
    data = open(os.path.join(folder, rel), 'rb').read()
    try:
        I.IcnsFile(io.BytesIO(data))
    except Exception:
        print('%s\t-\t0\t0\tfail' % rel)
        continue
    f = io.BytesIO(data)
    for code, desc in elements(data).items():
        try:
            if code in RGB:
                side, maskCode = RGB[code]
                if maskCode not in elements(data): continue
                reader = I.read_32t if code == b'it32' else I.read_32
                im = reader(f, desc, (side, side, 1))['RGB']
                im.putalpha(I.read_mk(f, elements(data)[maskCode], (side, side, 1))['A'])
            elif code in COMPRESSED:
                im = I.read_png_or_jpeg2000(f, desc, (COMPRESSED[code],) * 2)['RGBA']
                im.load()
                if im.mode != 'RGBA': im = im.convert('RGBA')
            else:
                continue
            print('%s\t%s\t%d\t%d\t%s' % (rel, code.decode('latin-1'), im.size[0], im.size[1], fnv(im)))
        except Exception as e:
            sys.stderr.write("%s %s: %s\n" % (rel, code, e))
            print('%s\t%s\t0\t0\tfail' % (rel, code.decode('latin-1')))
