#!/usr/bin/env bash
# scripts/build on a machine where every package is missing: apt-get's noise must
# not reach the standard output that callers capture as the build folder, and a
# failing apt-get must stop set-up with one clear line.
set -euo pipefail
source_root="$1"
build_root="$2"
fake="$(mktemp -d)"
trap 'rm -rf "$fake"' EXIT

cat > "$fake/dpkg-query" <<'SH'
#!/bin/sh
echo "dpkg-query: no packages found matching $*" >&2
exit 1
SH
cat > "$fake/apt-get" <<'SH'
#!/bin/sh
echo "Reading package lists... Done"
echo "(Reading database ... 123456 files and directories currently installed.)"
echo "Setting up fake-package (1.0) ..."
[ -n "${FAKE_APT_FAIL:-}" ] && { echo "E: Unable to locate package" >&2; exit 100; }
exit 0
SH
cp "$fake/apt-get" "$fake/sudo"
sed -i '2i [ "$1" = apt-get ] \&\& shift' "$fake/sudo"
chmod +x "$fake"/*

fail() { echo "FAIL: $*" >&2; exit 1; }

out="$(PATH="$fake:$PATH" BUILD_DIR="$build_root" "$source_root/scripts/build" 2>"$fake/err")" \
  || { cat "$fake/err" >&2; fail "scripts/build exited non-zero"; }
[ "$out" = "$build_root" ] || fail "scripts/build printed '$out' instead of the build folder alone"
grep -q "install-deps: installing" "$fake/err" || fail "the install step said nothing on standard error"

set +e
out="$(PATH="$fake:$PATH" FAKE_APT_FAIL=1 "$source_root/scripts/install-deps" 2>"$fake/err")"
rc=$?
set -e
[ $rc -ne 0 ] || fail "install-deps succeeded although apt-get failed"
[ -z "$out" ] || fail "install-deps wrote to standard output: $out"
tail -n 1 "$fake/err" | grep -q "^install-deps: apt-get could not install: .*qt6-base-dev" \
  || fail "no clear last line naming the missing packages: $(tail -n 1 "$fake/err")"
