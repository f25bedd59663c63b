#!/usr/bin/env bash
# make demo: run the show on the bundled samples, from a scratch program directory
# so that the samples themselves are never rewritten. Without a display the show
# runs for a while under Xvfb and leaves screenshots behind.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
demo="$top/$build/demo"
rm -rf "$demo" && mkdir -p "$demo"
cp -r "$top/samples/." "$demo/"
sed "s|@DEMO@|$demo/|g" "$demo/morlo.ini.in" > "$demo/morlo.ini"
rm "$demo/morlo.ini.in" "$demo/make-samples.sh" "$demo/make-wmf.py"
export MORLO_DIR="$demo/"
program="$top/$build/bin/morlo"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "the show runs full screen: press a key or move the mouse to end it"
  exec "$program" /S
fi
seconds=${DEMO_SECONDS:-30}
echo "no display: the show runs for $seconds s under Xvfb (1024x768); screenshots go to $demo/screenshots"
mkdir -p "$demo/screenshots"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" /S & show=$!
  for i in $(seq -w 1 "$2"); do sleep 1; import -window root "$3/second-$i.png"; done
  kill $show; wait $show 2>/dev/null || true
' demo "$program" "$seconds" "$demo/screenshots"
ls "$demo/screenshots" | wc -l | xargs echo "screenshots taken:"
