#!/bin/sh
# libheif (LGPL-3+) may be linked by the helper only, never by the program (which
# links libUEMF, GPL-2 only) or by a library the program loads; the helper links
# neither libUEMF nor Qt. Arguments: the program, the helper, then the program's
# private libraries.
set -u
program=$1 helper=$2
shift 2
status=0
for file in "$program" "$@"; do
  if ldd "$file" | grep -q 'libheif'; then
    echo "$file links libheif:"; ldd "$file" | grep libheif; status=1
  fi
done
if ! ldd "$helper" | grep -q 'libheif'; then echo "$helper does not link libheif"; status=1; fi
if ldd "$helper" | grep -E -q 'libuemf|libQt'; then
  echo "$helper links more than libheif:"; ldd "$helper" | grep -E 'libuemf|libQt'; status=1
fi
exit $status
