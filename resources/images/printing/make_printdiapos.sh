#!/bin/sh
# Draws the twelve type pictures of printed contact sheets (128 x 128 each, side by side):
# icon, cursor, image, animated cursor, library, DLL, EXE, web page, screen saver, file, SVG,
# load error. Run it here after changing a drawing; the JPEG is what the build embeds.
set -e
C=128
cell() { echo "translate $(( $1 * C )),0"; }
convert -size $((12 * C))x$C xc:white \
  -stroke '#404040' -strokewidth 3 \
  -fill '#3070d0' -draw "rectangle 24,24 104,104" -fill '#f0c020' -draw "circle 64,64 64,40" \
  -fill white -draw "polygon $((C+30)),20 $((C+30)),100 $((C+50)),82 $((C+66)),112 $((C+80)),104 $((C+64)),76 $((C+92)),76" \
  -fill '#80c0f0' -draw "rectangle $((2*C+16)),28 $((2*C+112)),100" -fill '#40a040' -draw "polygon $((2*C+16)),100 $((2*C+52)),56 $((2*C+80)),88 $((2*C+96)),70 $((2*C+112)),100" \
  -fill '#f08020' -draw "circle $((3*C+64)),64 $((3*C+64)),24" -fill white -draw "polygon $((3*C+50)),40 $((3*C+50)),90 $((3*C+62)),78 $((3*C+72)),96 $((3*C+80)),92 $((3*C+70)),74 $((3*C+86)),74" \
  -fill '#c04040' -draw "rectangle $((4*C+24)),20 $((4*C+104)),108" -fill '#f0f0f0' -draw "rectangle $((4*C+34)),30 $((4*C+58)),54" -draw "rectangle $((4*C+70)),30 $((4*C+94)),54" -draw "rectangle $((4*C+34)),70 $((4*C+58)),94" -draw "rectangle $((4*C+70)),70 $((4*C+94)),94" \
  -fill '#a0a0a0' -draw "circle $((5*C+64)),64 $((5*C+64)),28" -fill white -draw "circle $((5*C+64)),64 $((5*C+64)),52" \
  -fill '#d0d0e0' -draw "rectangle $((6*C+16)),24 $((6*C+112)),104" -fill '#2040a0' -draw "rectangle $((6*C+16)),24 $((6*C+112)),40" \
  -fill '#e0f0ff' -draw "circle $((7*C+64)),64 $((7*C+64)),24" -fill none -draw "ellipse $((7*C+64)),64 18,40 0,360" -draw "line $((7*C+24)),64 $((7*C+104)),64" \
  -fill '#101030' -draw "rectangle $((8*C+16)),24 $((8*C+112)),96" -fill '#f0f060' -draw "circle $((8*C+40)),48 $((8*C+40)),44" -draw "circle $((8*C+84)),70 $((8*C+84)),66" -fill '#808080' -draw "rectangle $((8*C+48)),96 $((8*C+80)),108" \
  -fill white -draw "polygon $((9*C+32)),16 $((9*C+80)),16 $((9*C+100)),36 $((9*C+100)),112 $((9*C+32)),112" -draw "line $((9*C+80)),16 $((9*C+80)),36" -draw "line $((9*C+80)),36 $((9*C+100)),36" \
  -fill '#f0a030' -draw "bezier $((10*C+20)),100 $((10*C+40)),10 $((10*C+90)),120 $((10*C+108)),28" -fill '#f0a030' -draw "circle $((10*C+20)),100 $((10*C+20)),92" -draw "circle $((10*C+108)),28 $((10*C+108)),20" \
  -fill white -draw "polygon $((11*C+32)),16 $((11*C+80)),16 $((11*C+100)),36 $((11*C+100)),112 $((11*C+32)),112" -stroke '#d02020' -strokewidth 10 -draw "line $((11*C+30)),30 $((11*C+100)),104" -draw "line $((11*C+100)),30 $((11*C+30)),104" \
  -quality 90 printdiapos.jpg
