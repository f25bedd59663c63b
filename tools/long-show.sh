#!/usr/bin/env bash
# A long show under Xvfb: Playspeed 300 over 20 pictures of up to 4000 x 3000, each
# slide with a transition, an overlay text and a wave sound. The show's resident
# memory is sampled every 10 s; the run fails when the show dies, or when memory
# after the first minute trends upwards by more than LONG_SHOW_MARGIN_KB.
#   tools/long-show.sh [BUILD] [SECONDS]     (defaults: build, 600)
# The samples go to LONG_SHOW_OUT (default: a temporary directory, kept).
set -euo pipefail
build=${1:-build}
seconds=${2:-600}
margin_kb=${LONG_SHOW_MARGIN_KB:-16384}
top=$(cd "$(dirname "$0")/.." && pwd)
program="$top/$build/bin/morlo"
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 2; }
out=${LONG_SHOW_OUT:-$(mktemp -d /tmp/morlo-long-show.XXXXXX)}
dir="$out/appdir"
rm -rf "$dir" && mkdir -p "$dir"

# Twenty pictures: five sizes, three colour depths, each with its number written on.
sizes=(4000x3000 3200x2400 2048x1536 1600x1200 1024x768)
depths=("-type TrueColor" "-colors 256 -type Palette" "-colors 16 -type Palette -depth 4")
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
for i in $(seq 0 19); do
  size=${sizes[i % 5]}
  # shellcheck disable=SC2086
  convert -size "$size" gradient:"hsl($((i * 18)),80%,60%)"-"hsl($((i * 18 + 150)),70%,25%)" \
    -font "$font" -pointsize 200 -fill white -gravity center -annotate +0+0 "$((i + 1))  $size" \
    ${depths[i % 3]} BMP3:"$dir/slide-$(printf %02d $((i + 1))).bmp"
done
python3 - "$dir/tick.wav" <<'PY'
import math, struct, sys, wave
rate = 22050
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 660 * i / rate)))
                           for i in range(rate // 20)))
PY

# The four table files, one field per line, records one after another.
effects=(2 33 37 29 20)
: > "$dir/MORLOLST.DAT"; : > "$dir/MORLOSND.DAT"; : > "$dir/MORLOTRN.DAT"; : > "$dir/MORLOTXT.OVR"
for i in $(seq 0 19); do
  printf '%s\r\n%s\r\n' "$dir/" "slide-$(printf %02d $((i + 1))).bmp" >> "$dir/MORLOLST.DAT"
  printf '%s\r\n%s\r\n' "$dir/" tick.wav >> "$dir/MORLOSND.DAT"
  printf '%s\r\n%s\r\n%s\r\n%s\r\n' "${effects[i % 5]}" 50 16 False >> "$dir/MORLOTRN.DAT"
  printf '%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n\r\n\r\n' "Slide $((i + 1)) of 20" "DejaVu Sans" 16777215 28 Top \
    >> "$dir/MORLOTXT.OVR"
done
cat > "$dir/morlo.ini" <<INI
[ssmorlo]
GFileDir=$dir/
LastPath=$dir/
ShowType=Lst
Playspeed=300
PlayLength=
PwdEnabled=0
UseOverlay=True
OverlayShadows=True
UseSound=True
SoundPath=$dir/
SoundName=tick.wav
SoundRepeat=True
UseMidi=False
UseFX=True
ShowThumbs=False
INI

export MORLO_DIR="$dir/" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
samples="$out/rss.tsv"
echo "pictures, tables and samples in $out; the show runs $seconds s"
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  program=$1 seconds=$2 samples=$3 shot=$4
  "$program" /S 2> "${samples%/*}/show.log" & show=$!
  printf "second\trss_kb\n" > "$samples"
  for ((t = 10; t <= seconds; t += 10)); do
    sleep 10
    if ! kill -0 $show 2>/dev/null; then wait $show; echo "the show ended at about $t s (status $?)"; exit 1; fi
    printf "%d\t%s\n" $t "$(awk "/^VmRSS:/ {print \$2}" /proc/$show/status)" >> "$samples"
  done
  import -window root "$shot"
  kill $show; wait $show 2>/dev/null || true
' long-show "$program" "$seconds" "$samples" "$out/last-screen.png"

# Resident memory goes up and down with the picture being shown, so single samples
# prove nothing: growth is the slope of a straight line through every sample after the
# first minute, taken over the time it covers.
awk -v margin="$margin_kb" 'NR > 1 {
    if ($1 <= 60) { if ($2 > first) first = $2; next }
    n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2
    if (n == 1 || $2 < low) low = $2
    if ($2 > high) high = $2
    if (n == 1) t0 = $1
    t1 = $1
  }
  END {
    if (n < 2) { print "too few samples after the first minute"; exit 1 }
    slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
    growth = slope * (t1 - t0)
    printf "first minute: highest %d KiB; after it (%d samples): lowest %d KiB, highest %d KiB, mean %d KiB\n", first, n, low, high, sy / n
    printf "trend after the first minute: %+.0f KiB over %d s\n", growth, t1 - t0
    if (growth > margin) { print "memory grows"; exit 1 }
    print "no growth after the first minute"
  }' "$samples"
