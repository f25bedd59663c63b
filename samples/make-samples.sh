#!/usr/bin/env bash
# Makes the demo show's pictures, sound and music (ImageMagick, sox, abc2midi,
# python3). The results are committed; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

convert -size 800x600 radial-gradient:'#ffd27f'-'#7a1f5c' \
  -font "$font" -pointsize 72 -fill white -gravity center -annotate +0-40 'Morlo' \
  -pointsize 24 -annotate +0+40 '24-bit, 800 x 600' BMP3:01-sunrise.bmp
convert -size 640x480 -seed 11 plasma:'#1b4f72'-'#a9dfbf' -blur 0x3 \
  -font "$font" -pointsize 28 -fill black -gravity south -annotate +0+20 '8-bit palette, 640 x 480' \
  -colors 256 -type Palette BMP3:02-lagoon.bmp
convert -size 100x100 xc:'#d6eaf8' -fill '#2e86c1' -draw 'circle 50,50 50,12' /tmp/morlo-tile.png
convert -size 1400x1000 tile:/tmp/morlo-tile.png \
  -font "$font" -pointsize 56 -fill '#154360' -stroke white -strokewidth 2 -gravity center \
  -annotate +0+0 'Larger than the screen:\n1400 x 1000, 8-bit RLE' \
  -colors 16 -compress RLE -type Palette BMP3:03-lattice.bmp
rm /tmp/morlo-tile.png
convert -size 512x384 gradient:'#145a32'-'#f9e79f' -fill '#7d3c98' -draw 'circle 256,192 256,60' \
  -font "$font" -pointsize 24 -fill white -gravity center -annotate +0+0 '4-bit, 512 x 384' \
  -colors 16 -type Palette -depth 4 BMP3:04-garden.bmp
convert -size 320x240 pattern:checkerboard -font "$font" -pointsize 22 -fill white -stroke black \
  -gravity center -annotate +0+0 '1-bit, 320 x 240' -monochrome BMP3:05-chess.bmp
python3 make-wmf.py 06-shapes.wmf

sox -n -r 22050 -c 1 -b 16 chime.wav synth 0.6 pluck C5 pluck E5 pluck G5 remix - fade 0 0.6 0.3 gain -6
cat > tune.abc <<'ABC'
X:1
T:Morlo
M:3/4
L:1/8
Q:1/4=120
K:G
G2 B2 d2 | g4 f2 | e2 c2 A2 | B6 | c2 e2 g2 | f2 d2 B2 | A2 F2 D2 | G6 |]
ABC
abc2midi tune.abc -o tune.mid >/dev/null
rm tune.abc
