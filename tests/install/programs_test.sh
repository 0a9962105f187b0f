#!/usr/bin/env bash
# The installed programs run from the installation, through the commands on the
# PATH, and keep working when the whole tree is moved elsewhere: they find their
# tools beside themselves.
set -euo pipefail
source_root="$1"
build_root="$2"
source "$source_root/tests/install/install_support.sh"

install_tree /usr/local
fresh_home home
clip="$work/clip -1 'één'.mp4"
make_clip "$clip"

# Runs the installed suite found under $1: lists, probes and converts.
check_installation() {
  local root="$1" label="$2"
  # Only the installation's own folder is on the PATH: nothing from the build tree.
  local path="$root/bin:/usr/bin:/bin"
  local formats
  formats="$(PATH="$path" corvina-cli --list-formats)" || fail "$label: corvina-cli --list-formats failed"
  grep -Eq '^  MC_mp4 +MP4 +\.mp4' <<<"$formats" || fail "$label: --list-formats lacks MP4"

  "$root/lib/vantrel/Orvane/Sarvit" "$clip" -o "$work/info.xml" || fail "$label: Sarvit failed"
  grep -q "<MediaInfos" "$work/info.xml" || fail "$label: Sarvit wrote no MediaInfos"

  local out="$work/out $label"
  rm -rf "$out"
  (cd "$work" && PATH="$path" corvina-cli --quiet -f MP3 -o "$out" -- "$clip") \
    || fail "$label: corvina-cli could not convert"
  [ -s "$out/clip -1 'één'.mp3" ] || fail "$label: no converted file in $out: $(ls "$out")"
  ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$out/clip -1 'één'.mp3" | grep -qx mp3 \
    || fail "$label: the converted file is not MP3"
}

check_installation "$prefix" installed

# The tree moved to a folder with a blank in its name, the old one gone.
moved="$work/moved tree"
mv "$prefix" "$moved"
check_installation "$moved" moved
echo "PASS"
