#!/bin/sh
# Renders the PNG sizes of the icon theme from the SVG drawings. The 16-pixel
# size has its own drawing, laid on the pixel grid; every other size is the
# scalable drawing. The PNGs are kept in the tree, so the build never needs the
# converter: run this again after changing a drawing, and commit the result.
set -eu
cd "$(dirname "$0")"
sh ../../tools/deps librsvg2-bin
for tamanho in 16 32 48 64 128 256; do
  desenho=aquatabr.svg
  if [ "$tamanho" -eq 16 ]; then desenho=aquatabr-16.svg; fi
  rsvg-convert --width "$tamanho" --height "$tamanho" --output "aquatabr-$tamanho.png" "$desenho"
done
