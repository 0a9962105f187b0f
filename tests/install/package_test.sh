#!/usr/bin/env bash
# scripts/package builds vantrel_<version>_<arch>.deb that lintian accepts
# without errors; as root on a machine without the package it is installed
# with dpkg (the desktop's triggers run) and removed again, leaving nothing of
# its own behind; otherwise it is unpacked with dpkg -x and inspected.
set -euo pipefail
source_root="$1"
build_root="$2"
source "$source_root/tests/install/install_support.sh"

deb="$(BUILD_DIR="$build_root" OUT_DIR="$work/out" "$source_root/scripts/package" 2>"$work/package.log")" \
  || { tail -n 40 "$work/package.log" >&2; fail "scripts/package failed"; }
version="$(dpkg-deb -f "$deb" Version)"
arch="$(dpkg --print-architecture)"
[ "$(basename "$deb")" = "vantrel_3.0.0_${arch}.deb" ] || fail "the package is named $(basename "$deb")"
[ "$version" = 3.0.0 ] || fail "the package's version is $version"
[ "$(dpkg-deb -f "$deb" Section)" = video ] || fail "the package's section is not video"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libqt6widgets6 libavcodec libmpv; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
cat "$work/lintian.log"

if [ "$(id -u)" -ne 0 ] || dpkg-query -W -f='${Status}' vantrel 2>/dev/null | grep -q installed; then
  echo "not root, or vantrel already installed: unpacking only"
  dpkg -x "$deb" "$work/x"
  [ -x "$work/x/usr/lib/vantrel/Corvina" ] && [ -L "$work/x/usr/bin/corvina-cli" ] || fail "the package lacks the programs"
  "$work/x/usr/bin/corvina-cli" --version | grep -qx "corvina-cli 3.0.0" || fail "the unpacked corvina-cli does not run"
  echo "PASS"
  exit 0
fi

trap 'dpkg -r vantrel >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
dpkg -L vantrel | sort >"$work/files"
fresh_home home
[ "$(corvina-cli --version)" = "corvina-cli 3.0.0" ] || fail "corvina-cli is not on the PATH"
corvina-cli --list-formats | grep -q MC_mp4 || fail "the installed corvina-cli lists no formats"
man -w corvina-cli >/dev/null || fail "man does not find corvina-cli(1)"
# The triggers of shared-mime-info and desktop-file-utils have run.
[ -f /usr/share/mime/application/x-vantrel-play.xml ] || fail "the MIME database does not know .play"
if command -v update-desktop-database >/dev/null; then
  grep -q "org.vantrel.Pellary.desktop" /usr/share/applications/mimeinfo.cache || fail "mimeinfo.cache lacks Pellary"
fi

dpkg -r vantrel >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r failed"; }
trap 'rm -rf "$work"' EXIT
while IFS= read -r path; do
  [ -d "$path" ] && [ ! -L "$path" ] && continue
  [ ! -e "$path" ] && [ ! -L "$path" ] || fail "$path is left after removal"
done <"$work/files"
[ ! -e /usr/lib/vantrel ] || fail "/usr/lib/vantrel is left after removal"
[ ! -e /usr/share/mime/application/x-vantrel-play.xml ] || fail "the MIME database still knows .play"
if [ -f /usr/share/applications/mimeinfo.cache ]; then
  ! grep -q "org.vantrel" /usr/share/applications/mimeinfo.cache || fail "mimeinfo.cache still names our entries"
fi
echo "PASS"
