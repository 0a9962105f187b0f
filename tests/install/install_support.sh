# Shared by the install tests: a temporary folder, an installation of the build
# tree into it, and small checks. Source it after setting source_root and build_root.

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Installs the build tree with prefix $1 below $work/root (DESTDIR) and sets
# $prefix to the installed prefix as seen on disk.
install_tree() {
  DESTDIR="$work/root" cmake --install "$build_root" --prefix "$1" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
  prefix="$work/root$1"
}

# A fresh home: the programs write only below it, settings included.
fresh_home() {
  local home="$work/$1"
  mkdir -p "$home/config" "$home/data" "$home/registry" "$home/cache"
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
         XDG_CACHE_HOME="$home/cache" VANTREL_REGISTRY_DIR="$home/registry"
}

# A two-second clip with sound.
make_clip() {
  ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=10 \
    -f lavfi -i sine=frequency=440 -t 2 -c:v mpeg4 -c:a aac -shortest "$1" \
    || fail "ffmpeg could not make a clip"
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds="$1"; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}
