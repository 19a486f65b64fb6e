#!/usr/bin/env bash
# Makes the hicolor PNGs of the icon from its SVG drawings. The PNGs are kept in
# the repository so that building and packaging need no SVG renderer; run this
# again (needs rsvg-convert, Debian's librsvg2-bin) after changing a drawing.
# The 16 pixel size comes from the drawing made for it, as in the window.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
resources=$here/../../ui/resources

for size in 16 32 48 64 128; do
  source=$resources/orvane.svg
  if ((size == 16)); then source=$resources/orvane-16.svg; fi
  rsvg-convert --width "$size" --height "$size" --output "$here/orvane-$size.png" "$source"
done
