#!/bin/sh
# Installs the Debian packages named in the given lists (one a line, # comments)
# that are not installed yet: install-packages.sh LIST...
set -eu
missing=
for p in $(grep -hv '^#' "$@"); do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'ok installed' || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
sudo=
[ "$(id -u)" = 0 ] || sudo=sudo
$sudo apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
