#!/usr/bin/env bash
# An installed program leaves its desktop entry, icon and MIME type to the
# installation: started once under a fresh home it writes none of them there,
# while ".play" still opens with the installed entry. Run from the build tree,
# the same program registers itself in the home as before.
set -euo pipefail
source_root="$1"
build_root="$2"
source "$source_root/tests/install/install_support.sh"

install_tree /usr/local
export QT_QPA_PLATFORM=offscreen
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# Starts $1 in the background and waits until the file $2 exists, then ends it
# as the session would.
run_until() {
  local program="$1" file="$2"
  "$program" >"$work/program.log" 2>&1 &
  pid=$!
  wait_for 30 test -e "$file" || { cat "$work/program.log" >&2; fail "$program did not write $file"; }
  kill -TERM "$pid"
  wait_for 30 bash -c "! kill -0 $pid 2>/dev/null" || fail "$program did not end on SIGTERM"
  wait "$pid" 2>/dev/null || true
  pid=
}

own_files() {
  find "$XDG_DATA_HOME/applications" "$XDG_DATA_HOME/icons" "$XDG_DATA_HOME/mime" -type f 2>/dev/null || true
}

# Installed, with the installation's share folder among the desktop's data folders.
export XDG_DATA_DIRS="$prefix/share:/usr/share"
fresh_home installed-pellary
run_until "$prefix/bin/pellary" "$XDG_DATA_HOME/Vantrel/Pellary/Default.play.lock"
[ -z "$(own_files)" ] || fail "the installed Pellary wrote into the home: $(own_files)"
[ ! -e "$XDG_CONFIG_HOME/mimeapps.list" ] || fail "the installed Pellary chose associations: $(cat "$XDG_CONFIG_HOME/mimeapps.list")"
grep -q '^MimeType=.*application/x-vantrel-play;' "$prefix/share/applications/org.vantrel.Pellary.desktop" \
  || fail "the installed entry does not open '.play'"

fresh_home installed-corvina
run_until "$prefix/bin/corvina" "$XDG_DATA_HOME/Vantrel/Corvina"
[ -z "$(own_files)" ] || fail "the installed Corvina wrote into the home: $(own_files)"

# The build tree: both register themselves.
export XDG_DATA_DIRS=/usr/share
fresh_home build-pellary
run_until "$build_root/Pellary" "$XDG_DATA_HOME/applications/org.vantrel.Pellary.desktop"
grep -q "^Exec=$build_root/Pellary %F" "$XDG_DATA_HOME/applications/org.vantrel.Pellary.desktop" \
  || fail "the build tree's Pellary entry does not start it"
[ -f "$XDG_DATA_HOME/mime/packages/vantrel-pellary-playlist.xml" ] || fail "the build tree's Pellary defined no '.play' type"
fresh_home build-corvina
run_until "$build_root/Corvina" "$XDG_DATA_HOME/applications/org.vantrel.Corvina.desktop"
echo "PASS"
