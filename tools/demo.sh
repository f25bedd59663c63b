#!/usr/bin/env bash
# make demo: run the show on the bundled samples, from a scratch program directory
# so that the samples themselves are never rewritten.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
demo="$top/$build/demo"
rm -rf "$demo" && mkdir -p "$demo"
cp -r "$top/samples/." "$demo/"
if [ -f "$demo/morlo.ini.in" ]; then
  sed "s|@DEMO@|$demo/|g" "$demo/morlo.ini.in" > "$demo/morlo.ini"
  rm "$demo/morlo.ini.in"
fi
export MORLO_DIR="$demo/"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: running the demo under Xvfb" >&2
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$top/$build/bin/morlo" /S
fi
exec "$top/$build/bin/morlo" /S
