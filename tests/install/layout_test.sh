#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR: the suite's folder, the commands as
# relative links into it, and the desktop's files, each valid for its tool.
set -euo pipefail
source_root="$1"
build_root="$2"
source "$source_root/tests/install/install_support.sh"

install_tree /usr
suite="$prefix/lib/vantrel"

for f in Corvina Pellary corvina-cli regsvr shellhost Orvane/Tulmek Orvane/Sarvit Orvane/Quenby; do
  [ -f "$suite/$f" ] && [ -x "$suite/$f" ] || fail "lib/vantrel/$f is missing or not executable"
done
for f in libCorvinaShell.so libPellaryShell.so; do
  [ -f "$suite/$f" ] || fail "lib/vantrel/$f is missing"
  [ ! -x "$suite/$f" ] || fail "lib/vantrel/$f is executable"
done
ls "$suite"/Orvane/Presets/*.preset >/dev/null 2>&1 || fail "no presets in lib/vantrel/Orvane/Presets"
for pair in corvina:Corvina pellary:Pellary corvina-cli:corvina-cli; do
  command="${pair%%:*}"
  program="${pair#*:}"
  link="$prefix/bin/$command"
  [ -L "$link" ] || fail "bin/$command is not a link"
  target="$(readlink "$link")"
  [ "${target#/}" = "$target" ] || fail "bin/$command points at an absolute path: $target"
  [ "$(readlink -f "$link")" = "$(readlink -f "$suite/$program")" ] || fail "bin/$command points at $target"
done

share="$prefix/share"
for f in applications/org.vantrel.Corvina.desktop applications/org.vantrel.Pellary.desktop \
         icons/hicolor/scalable/apps/org.vantrel.Corvina.svg icons/hicolor/scalable/apps/org.vantrel.Pellary.svg \
         mime/packages/vantrel-pellary-playlist.xml \
         metainfo/org.vantrel.Corvina.metainfo.xml metainfo/org.vantrel.Pellary.metainfo.xml \
         man/man1/corvina.1.gz man/man1/pellary.1.gz man/man1/corvina-cli.1.gz \
         bash-completion/completions/corvina-cli doc/vantrel/copyright doc/vantrel/changelog.gz; do
  [ -f "$share/$f" ] || fail "share/$f is missing"
done
# Nothing installed may name the build tree or the temporary root.
if grep -rIl -e "$build_root" -e "$work" "$prefix" >/dev/null 2>&1; then
  fail "installed files name the build tree: $(grep -rIl -e "$build_root" -e "$work" "$prefix" | head -3)"
fi

for app in Corvina Pellary; do
  desktop-file-validate "$share/applications/org.vantrel.$app.desktop" || fail "org.vantrel.$app.desktop does not validate"
  appstreamcli validate --no-net "$share/metainfo/org.vantrel.$app.metainfo.xml" >"$work/as.log" 2>&1 \
    || { cat "$work/as.log" >&2; fail "org.vantrel.$app.metainfo.xml does not validate"; }
  grep -q '<release version="3.0.0"' "$share/metainfo/org.vantrel.$app.metainfo.xml" || fail "$app's metainfo has no release 3.0.0"
  grep -q "<launchable type=\"desktop-id\">org.vantrel.$app.desktop</launchable>" \
    "$share/metainfo/org.vantrel.$app.metainfo.xml" || fail "$app's metainfo does not launch its entry"
done

# The MIME package defines ".play" for shared-mime-info.
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/vantrel-pellary-playlist.xml" "$work/mime/packages/"
update-mime-database "$work/mime" 2>"$work/mime.log" || { cat "$work/mime.log" >&2; fail "update-mime-database rejects the package"; }
grep -q '^application/x-vantrel-play:\*\.play$' "$work/mime/globs" || fail "the MIME package does not claim *.play"

# Each page renders without a warning, and says what it documents.
for page in corvina pellary corvina-cli; do
  out="$(LC_ALL=C.UTF-8 MANWIDTH=80 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 "$share/man/man1/$page.1.gz" 2>"$work/man.err")" \
    || fail "man cannot render $page(1)"
  out="$(col -b <<<"$out")"  # no overstruck bold
  [ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man warns about $page(1)"; }
  grep -q "^NAME" <<<"$out" || fail "$page(1) has no NAME section"
  grep -q "^ *$page " <<<"$out" || fail "$page(1) does not name $page"
done
echo "PASS"
