#!/usr/bin/env bash
# Draws docs/effects/contact-sheet.png: for each of the forty effects, three
# intermediate frames (at a quarter, half and three quarters of the way) and the
# final frame, all drawn by morlo-probe from two generated 160 x 120 pictures.
#
#   docs/effects/make-contact-sheet.sh [BUILD_DIR]     (default: build)
# Needs ImageMagick (convert, montage).
set -euo pipefail

build=${1:-build}
probe="$build/bin/morlo-probe"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

size=160x120
grain=8
convert -size "$size" gradient:navy-skyblue -gravity center -pointsize 40 -fill white \
  -annotate 0 OLD "$work/old.png"
convert -size "$size" pattern:checkerboard -fill '#c04000' -colorize 60 -gravity center \
  -pointsize 40 -fill yellow -stroke black -annotate 0 NEW "$work/new.png"

tiles=()
while IFS=$'\t' read -r _ number name; do
  dir="$work/$number"
  frames=$("$probe" transition --effect "$number" --width 160 --height 120 --grain "$grain" \
    --old "$work/old.png" --new "$work/new.png" --frames "$dir")
  for quarter in 1 2 3; do
    if [ "$frames" -eq 0 ]; then
      file="$work/old.png" label="(no frames)"
    else
      k=$(( (frames * quarter + 3) / 4 ))
      file=$(printf '%s/frame-%04d.png' "$dir" "$k") label="frame $k/$frames"
    fi
    [ "$quarter" -eq 1 ] && label="$number $name"
    tiles+=(-label "$label" "$file")
  done
  tiles+=(-label "final" "$dir/final.png")
done < <("$probe" transition --list)

montage "${tiles[@]}" -tile 8x -geometry 120x90+4+3 -pointsize 11 -background '#202020' \
  -fill '#e0e0e0' -colors 128 "PNG8:$here/contact-sheet.png"
echo "$here/contact-sheet.png"
