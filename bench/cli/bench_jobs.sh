#!/usr/bin/env bash
# corvina-cli on a batch of music, several files at once against one at a time and
# against plain ffmpeg with the same settings (a loop, and GNU parallel -j<cores>).
# The four runs of each round are interleaved; the figures are medians of the
# per-round ratios. Goals: --jobs auto / ffmpeg loop at most 0.6, --jobs auto /
# parallel ffmpeg at most 0.95, --jobs 1 / ffmpeg loop at most 1.0. VIDEO=1 adds 4 clips of 1080p to H.264 MP4:
# --jobs auto / --jobs 1 at most 1.0.
#   bench/cli/bench_jobs.sh                      uses build/
#   BUILD_DIR=... ROUNDS=7 CLIPS=16 VIDEO=1 bench/cli/bench_jobs.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$here/build}"
rounds="${ROUNDS:-5}"
clips="${CLIPS:-16}"
cli="$build/corvina-cli"
[ -x "$cli" ] || { echo "no $cli: build first (scripts/build)" >&2; exit 1; }
for tool in ffmpeg parallel; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps)" >&2; exit 1; }
done
cores=$(nproc)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A home of its own: the stock catalogue and settings.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" VANTREL_REGISTRY_DIR="$work/registry"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
mkdir -p "$work/music"
for ((i = 0; i < clips; i++)); do
  ff -f lavfi -i "sine=frequency=$((220 + 20 * i)):sample_rate=44100:duration=20" -ac 2 -c:a flac \
     "$work/music/track$i.flac"
done

now() { date +%s%N; }
ms() { echo $(( ($2 - $1) / 1000000 )); }
median() { sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f\n", a / b}'; }

# The settings corvina-cli's "Normal Quality" MP3 preset hands the encoder.
mp3_args=(-vn -c:a libmp3lame -ac 2 -ar 44100 -b:a 128k)
export -f ff
run_cli() {  # jobs
  rm -rf "$work/out"; mkdir "$work/out"
  "$cli" -f MC_mp3 -p "Normal Quality" -q --jobs "$1" -o "$work/out" "$work/music"
}
run_loop() {
  rm -rf "$work/out"; mkdir "$work/out"
  for f in "$work"/music/*.flac; do ff -i "$f" "${mp3_args[@]}" "$work/out/$(basename "${f%.flac}").mp3"; done
}
run_parallel() {
  rm -rf "$work/out"; mkdir "$work/out"
  ls "$work"/music/*.flac | parallel --will-cite -j"$cores" ff -i {} "${mp3_args[*]}" "$work/out/{/.}.mp3"
}

printf '%d clips of 20 s to MP3 128 kbps, %d cores, %d rounds\n' "$clips" "$cores" "$rounds"
printf '%6s %10s %10s %10s %10s\n' round "auto ms" "jobs1 ms" "loop ms" "par ms"
: > "$work/r_auto_loop"; : > "$work/r_auto_par"; : > "$work/r_1_loop"; : > "$work/r_auto_1"
for ((r = 0; r < rounds; r++)); do
  t0=$(now); run_cli auto; t1=$(now)
  run_cli 1; t2=$(now)
  run_loop; t3=$(now)
  run_parallel; t4=$(now)
  a=$(ms $t0 $t1); o=$(ms $t1 $t2); l=$(ms $t2 $t3); p=$(ms $t3 $t4)
  printf '%6d %10d %10d %10d %10d\n' "$r" "$a" "$o" "$l" "$p"
  ratio "$a" "$l" >> "$work/r_auto_loop"; ratio "$a" "$p" >> "$work/r_auto_par"
  ratio "$o" "$l" >> "$work/r_1_loop"; ratio "$a" "$o" >> "$work/r_auto_1"
done
echo "median --jobs auto / ffmpeg loop:     $(median < "$work/r_auto_loop")  (goal <= 0.6)"
echo "median --jobs auto / parallel ffmpeg: $(median < "$work/r_auto_par")  (goal <= 0.95)"
echo "median --jobs 1 / ffmpeg loop:        $(median < "$work/r_1_loop")  (goal <= 1.0)"
echo "median --jobs auto / --jobs 1:        $(median < "$work/r_auto_1")"

[ "${VIDEO:-0}" = "1" ] || exit 0
mkdir -p "$work/video"
for i in 0 1 2 3; do
  ff -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=10" -f lavfi \
     -i "sine=frequency=440:sample_rate=44100:duration=10" -c:v libx264 -preset ultrafast -c:a aac -shortest \
     "$work/video/v$i.mp4"
done
run_video() {
  rm -rf "$work/out"; mkdir "$work/out"
  "$cli" -f MC_mp4 -p "H.264 video" -q --jobs "$1" -o "$work/out" "$work/video"
}
: > "$work/r_video"
printf '4 clips of 10 s 1080p to H.264 MP4\n%6s %10s %10s\n' round "auto ms" "jobs1 ms"
for ((r = 0; r < ${VIDEO_ROUNDS:-3}; r++)); do
  t0=$(now); run_video auto; t1=$(now); run_video 1; t2=$(now)
  printf '%6d %10d %10d\n' "$r" "$(ms $t0 $t1)" "$(ms $t1 $t2)"
  ratio "$(ms $t0 $t1)" "$(ms $t1 $t2)" >> "$work/r_video"
done
echo "median video --jobs auto / --jobs 1:  $(median < "$work/r_video")  (goal <= 1.0)"
