#!/bin/sh
# Makes the interface-picture fixtures of the resource-image tests (ImageMagick):
#   small.png  4 x 3 RGBA: left column opaque red, the rest half-transparent blue
#   small.jpg  16 x 8 RGB: left half green, right half white
#   notanimage.bin  bytes that no image format reads
set -e
cd "$(dirname "$0")"
convert -size 4x3 xc:'rgba(0,0,255,0.5)' -fill red -draw 'point 0,0 point 0,1 point 0,2' \
    -strip PNG32:small.png
convert -size 8x8 xc:'#00FF00' -size 8x8 xc:white +append -strip -quality 95 small.jpg
printf 'This resource is text, not a picture.\n' > notanimage.bin
