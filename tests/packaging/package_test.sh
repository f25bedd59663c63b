#!/usr/bin/env bash
# The Debian package of a build tree: cpack makes it, lintian finds no error and no
# warning in it, dpkg installs it into a scratch root (dpkg --root, dependencies taken from the host), and the installed program runs
# from there: --version, then a show of the installed samples under its own Xvfb,
# which must load the engine and the drawing layer from the package, not the build,
# the same samples as a display hack on the root window, and as a protected show.
# package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
scratch=$(mktemp -d)
xvfb=
show=
cleanup() {
  if [ -n "$show" ]; then kill "$show" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The tree's install script as it stands: `make package` first builds what is out of
# date, which here could relink programs that other tests are running.
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" \
  -D CPACK_INSTALL_CMAKE_PROJECTS= -D CPACK_INSTALL_SCRIPTS="$build/cmake_install.cmake" \
  >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack could not build the package"; }
deb=$(ls "$scratch"/out/morlo_*.deb)
ddeb=$(ls "$scratch"/out/morlo-dbgsym_*.ddeb) || fail "no -dbgsym package beside $deb"

# Control fields: the version of the build, run-time libraries only.
[[ $(dpkg-deb -f "$deb" Version) == "$version"-* ]] || fail "version $(dpkg-deb -f "$deb" Version), want $version"
depends=$(dpkg-deb -f "$deb" Depends)
for want in libqt6widgets6 libsdl2-mixer-2.0-0 libsodium23 qt6-qpa-plugins timgm6mb-soundfont fonts-dejavu-core; do
  [[ $depends == *"$want"* ]] || fail "Depends lacks $want: $depends"
done
[[ $depends != *-dev* && $depends != *morlo* ]] || fail "Depends names a build or private package: $depends"

# What Debian asks of a package; its overrides say why each is overridden.
lintian --fail-on error,warning "$deb" >"$scratch/lintian.out" 2>&1 ||
  { cat "$scratch/lintian.out"; fail "lintian finds errors or warnings in $(basename "$deb")"; }
# The private libraries ask for no ldconfig: there are no maintainer scripts at all.
scripts=$(dpkg-deb -I "$deb" | grep -E '^ +[0-9]+ bytes, +[0-9]+ lines +[* ] +(pre|post)(inst|rm) ' || true)
[ -z "$scripts" ] || fail "the package has maintainer scripts: $scripts"

root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
run_dpkg() {
  dpkg --root="$root" --log="$scratch/dpkg.log" --force-not-root --force-depends "$@" >"$scratch/dpkg.out" 2>&1 ||
    { cat "$scratch/dpkg.out"; fail "dpkg $* failed"; }
}
run_dpkg -i "$deb"

private_dir=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/morlo
for f in usr/bin/morlo usr/bin/morlo-idle $private_dir/libvantor.so $private_dir/libmorlo_draw.so $private_dir/morlo-heif \
         $private_dir/morlo-guard \
         usr/share/applications/morlo.desktop usr/share/icons/hicolor/scalable/apps/morlo.svg \
         usr/share/xscreensaver/config/morlo.xml usr/share/man/man1/morlo.1.gz usr/share/man/man1/morlo-idle.1.gz \
         usr/share/doc/morlo/copyright usr/share/doc/morlo/changelog.Debian.gz \
         usr/share/morlo/samples/morlo.ini usr/share/morlo/samples/MORLOTRN.DAT \
         usr/share/morlo/samples/01-sunrise.bmp usr/share/morlo/samples/tune.mid \
         usr/share/morlo/help/morlo211.html; do
  [ -f "$root/$f" ] || fail "the package does not install /$f"
done
grep -q '^GFileDir=/usr/share/morlo/samples/' "$root/usr/share/morlo/samples/morlo.ini" ||
  fail "the sample settings do not point at the installed samples"
for f in usr/bin/morlo $private_dir/libvantor.so $private_dir/libmorlo_draw.so $private_dir/morlo-heif \
         $private_dir/morlo-guard; do
  sections=$(readelf -S "$root/$f")
  [[ $sections != *.debug_info* ]] || fail "/$f is installed with its debug info"
done
debug=$(dpkg-deb -c "$ddeb")
[[ $debug == */usr/lib/debug/.build-id/*.debug* ]] || fail "the -dbgsym package holds no debug info"

# The HEIC helper runs from the package and answers an empty file with its failure
# header; libheif is linked by it alone.
reply=$(printf '\0\0\0\0\0\0\0\0' | "$root/$private_dir/morlo-heif" 000000 | head -c 4) || true
[ "$reply" = MHF1 ] || fail "the installed morlo-heif did not answer (got '$reply')"
! ldd "$root/usr/bin/morlo" | grep -q libheif || fail "the installed program links libheif"
# The guard holds the screens with the GUI layer alone, no widgets.
! ldd "$root/$private_dir/morlo-guard" | grep -q libQt6Widgets || fail "the installed guard links Qt's widgets"

out=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/morlo" --version) || fail "morlo --version failed"
[[ $out == *"$version"* ]] || fail "morlo --version printed '$out', want $version"

# The sample show, from a copy whose settings point at the copy.
samples=$scratch/samples
cp -r "$root/usr/share/morlo/samples" "$samples"
sed -i "s|/usr/share/morlo/samples/|$samples/|g" "$samples/morlo.ini"
mkdir -m 700 "$scratch/run"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$scratch/display")
env -u QT_QPA_PLATFORM MORLO_DIR="$samples/" XDG_RUNTIME_DIR="$scratch/run" XDG_CONFIG_HOME="$scratch/config" \
  SDL_AUDIODRIVER=dummy LD_DEBUG=files LD_DEBUG_OUTPUT="$scratch/ld" "$root/usr/bin/morlo" /S \
  >"$scratch/show.out" 2>&1 &
show=$!
# The loader names them through the run path, $ORIGIN/../lib/<triplet>/morlo.
private="calling init: $root/usr/(bin/\.\./)?${private_dir#usr/}"
for _ in $(seq 300); do
  grep -qsE "$private/libvantor\.so$" "$scratch"/ld.* && break
  kill -0 "$show" 2>/dev/null || break
  sleep 0.1
done
grep -qsE "$private/libvantor\.so$" "$scratch"/ld.* || { cat "$scratch/show.out"; fail "the show did not load the installed engine"; }
grep -qsE "$private/libmorlo_draw\.so$" "$scratch"/ld.* ||
  fail "the show did not load the installed drawing layer"
! grep -qsF "$build/" "$scratch"/ld.* || fail "the installed program loaded a library from the build tree"
sleep 3
kill -0 "$show" 2>/dev/null || { cat "$scratch/show.out"; fail "the show ended by itself"; }
import -display "$DISPLAY" -window root "$scratch/screen.png"
[[ $(convert "$scratch/screen.png" -format '%[fx:maxima>0]' info:) == 1 ]] || fail "the screen stayed black"
kill "$show"
wait "$show" 2>/dev/null || true
show=

# The display hack as XScreenSaver starts it, for three seconds, then told to end.
env -u QT_QPA_PLATFORM -u XSCREENSAVER_WINDOW MORLO_DIR="$samples/" XDG_RUNTIME_DIR="$scratch/run" \
  XDG_CONFIG_HOME="$scratch/config" SDL_AUDIODRIVER=dummy "$root/usr/bin/morlo" -root >"$scratch/hack.out" 2>&1 &
show=$!
sleep 3
kill -0 "$show" 2>/dev/null || { cat "$scratch/hack.out"; fail "the hack ended by itself"; }
import -display "$DISPLAY" -window root "$scratch/hack.png"
[[ $(convert "$scratch/hack.png" -format '%[fx:maxima>0]' info:) == 1 ]] || fail "the hack left the screen black"
kill -TERM "$show"
wait "$show" || { cat "$scratch/hack.out"; fail "the hack did not end cleanly on SIGTERM"; }
show=

# A protected show: the program turns into the installed guard (the same process),
# which covers the screen and runs the show as its child. The password is in the older
# digit form ("sec"), which the program hashes as it reads it.
protected=$scratch/protected
cp -r "$samples" "$protected"
sed -i -e "s|$samples/|$protected/|g" -e 's/^PwdEnabled=0\r$/PwdEnabled=-1\r/' \
  -e 's/^PlayLength=\r$/PlayLength=115101099\r/' "$protected/morlo.ini"
env -u QT_QPA_PLATFORM MORLO_DIR="$protected/" XDG_RUNTIME_DIR="$scratch/run" XDG_CONFIG_HOME="$scratch/config" \
  SDL_AUDIODRIVER=dummy "$root/usr/bin/morlo" /S >"$scratch/guard.out" 2>&1 &
show=$!
guarded=
for _ in $(seq 100); do
  guarded=$(pgrep -P "$show" || true)
  [ -n "$guarded" ] && break
  sleep 0.1
done
[ -n "$guarded" ] || { cat "$scratch/guard.out"; fail "the protected show did not start its show"; }
[ "$(readlink "/proc/$show/exe")" = "$root/$private_dir/morlo-guard" ] ||
  fail "the protected show is not guarded by the installed morlo-guard"
kill -9 "$guarded"
kill -0 "$show" 2>/dev/null || { cat "$scratch/guard.out"; fail "the guard ended with its show"; }
kill "$show"
wait "$show" 2>/dev/null || true
show=

run_dpkg -r morlo
left=$(find "$root/usr" -type f 2>/dev/null || true)
[ -z "$left" ] || fail "removing the package left files behind: $left"
echo "installed $(basename "$deb"), ran the show from the scratch root, removed it"
