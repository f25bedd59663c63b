#!/usr/bin/env bash
# Screenshots of the demo show under Xvfb (needs xdotool besides the build's packages).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$top/docs/screenshots"
demo=$(mktemp -d)
cp -r "$top/samples/." "$demo/"
sed "s|@DEMO@|$demo/|g" "$demo/morlo.ini.in" > "$demo/morlo.ini"
display=:61
Xvfb $display -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -rf "$demo"' EXIT
sleep 1
export DISPLAY=$display MORLO_DIR="$demo/" SDL_AUDIODRIVER=dummy
shot() { import -window root "$out/$1.png"; }

# Slide 1 comes by a plain change of the first tick, slide 2 slides in.
"$top/build/bin/morlo" /S & show=$!
sleep 1.2; shot plain-change-with-overlay
# A burst across the second tick; the frame furthest from both slides is mid-transition.
sleep 2.6
burst=$(mktemp -d)
for i in $(seq -w 1 16); do import -window root "$burst/$i.png"; done
kill $show; wait $show || true
last=$(ls "$burst" | tail -n 1)
best=; score=0
for f in "$burst"/*.png; do
  a=$(compare -fuzz 5% -metric AE "$f" "$out/plain-change-with-overlay.png" null: 2>&1 || true)
  b=$(compare -fuzz 5% -metric AE "$f" "$burst/$last" null: 2>&1 || true)
  m=$(( ${a%.*} < ${b%.*} ? ${a%.*} : ${b%.*} ))
  if [ "$m" -gt "$score" ]; then score=$m; best=$f; fi
done
cp "${best:-$burst/$last}" "$out/transition.png"
rm -rf "$burst"

# A protected show: a key brings up the prompt ("abc", in the older stored form).
sed -i 's|^PwdEnabled=0|PwdEnabled=-1|; s|^PlayLength=|PlayLength=097098099|' "$demo/morlo.ini"
"$top/build/bin/morlo" /S & show=$!
sleep 1.5; xdotool key space; sleep 0.5; xdotool type --delay 50 xyz; xdotool key Return; sleep 0.5
shot password-prompt
kill $show; wait $show || true
