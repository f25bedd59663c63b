#!/bin/sh
# Which layer may include what. Every library can see the whole source root, so only
# this keeps a low layer from including a high one: each rule names folders, the
# includes they may not have, and why. `--self-test` plants one breach of each rule in
# a scratch tree and fails unless every one is caught.
set -u

# The rules, one a line: folders | excluded folder names | forbidden include (ERE) | why.
rules() {
    cat <<'RULES'
effects||Q|q[a-z0-9_]*\.h|the engine, libvantor.so, is plain C++ without Qt
platform||saver/|platform/ serves the program and knows nothing of it
saver/core||saver/(show|setup|guard)/|saver/core is below the show, the setup and the guard
platform/pictures/bmp||platform/pictures/metafile/|the BMP decoder is below the metafile players
effects platform saver|x11|xcb/|X11/|every X call is made in platform/x11
RULES
}

# Prints each breach under $1.
check() {
    root=$1
    rules | while IFS='|' read -r folders excluded rest; do
        why=${rest##*|}
        pattern=${rest%|*}
        dirs=""
        for f in $folders; do [ -d "$root/$f" ] && dirs="$dirs $root/$f"; done
        [ -n "$dirs" ] || continue
        # shellcheck disable=SC2086
        hits=$(grep -rnE --include='*.cpp' --include='*.h' ${excluded:+--exclude-dir=$excluded} \
            "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" $dirs)
        if [ -n "$hits" ]; then
            echo "$why:"
            echo "$hits" | sed "s|^$root/|  |"
        fi
    done
}

if [ "${1:-}" = "--self-test" ]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    plant() { mkdir -p "$scratch/$(dirname "$1")"; printf '%s\n' "$2" >"$scratch/$1"; }
    plant effects/a.cpp '#include <QImage>'
    plant platform/draw/b.cpp '#include "saver/core/settings.h"'
    plant saver/core/c.cpp '#include "saver/guard/guard.h"'
    plant platform/pictures/bmp/d.cpp '#include "platform/pictures/metafile/gdi_device.h"'
    plant saver/show/e.cpp '#include <xcb/xcb.h>'
    plant platform/x11/fine.cpp '#include <xcb/xcb.h>'
    plant effects/fine.cpp '#include <queue>'
    out=$(check "$scratch")
    for planted in effects/a.cpp platform/draw/b.cpp saver/core/c.cpp platform/pictures/bmp/d.cpp saver/show/e.cpp; do
        echo "$out" | grep -q "  $planted:" || { echo "not caught: $planted"; exit 1; }
    done
    if echo "$out" | grep -q "fine.cpp"; then echo "caught wrongly:"; echo "$out"; exit 1; fi
    exit 0
fi

breaches=$(check "${1:?the source root}")
[ -z "$breaches" ] || { echo "$breaches"; exit 1; }
