#!/usr/bin/env bash
# Wall time of Sarvit against `ffprobe -show_format -show_streams -of xml` on the same
# files, measured in one run with the two runs of each round interleaved.
# Goal: ratio (Sarvit / ffprobe) at most 1.0.
#   bench/sarvit/bench_sarvit.sh            uses build/Orvane/Sarvit
#   BUILD_DIR=... ROUNDS=30 bench/sarvit/bench_sarvit.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$here/build}"
sarvit="$build/Orvane/Sarvit"
rounds="${ROUNDS:-20}"
[ -x "$sarvit" ] || { echo "no $sarvit: build first (scripts/build)" >&2; exit 1; }
command -v ffprobe >/dev/null || { echo "ffprobe is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
video="testsrc2=size=640x360:rate=25:duration=10"
tone="sine=frequency=440:sample_rate=44100:duration=10"
ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v libx264 -preset ultrafast -c:a aac -shortest "$work/h264_aac.mp4"
ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v mpeg2video -c:a mp2 -f vob "$work/mpeg2.mpg"
ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v libvpx -deadline realtime -c:a libvorbis -shortest "$work/vp8_vorbis.webm"
ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v libx264 -preset ultrafast -c:a libvorbis -shortest "$work/h264_vorbis.mkv"
ff -f lavfi -i "$tone" -ac 2 "$work/audio.wav"
ff -f lavfi -i "testsrc=size=300x300:rate=1" -frames:v 1 "$work/cover.png"
ff -f lavfi -i "$tone" -i "$work/cover.png" -map 0 -map 1 -c:a libmp3lame -c:v png \
   -disposition:v attached_pic -metadata title=Song "$work/song.mp3"
ff -f lavfi -i "testsrc2=size=1280x720:rate=1" -frames:v 1 "$work/picture.jpg"

now() { date +%s%N; }
printf '%-18s %12s %12s %8s\n' file "Sarvit ms" "ffprobe ms" ratio
total_s=0
total_f=0
for file in "$work"/h264_aac.mp4 "$work"/mpeg2.mpg "$work"/vp8_vorbis.webm "$work"/h264_vorbis.mkv \
            "$work"/audio.wav "$work"/song.mp3 "$work"/picture.jpg; do
  s=0
  f=0
  for ((r = 0; r < rounds; r++)); do
    t0=$(now)
    "$sarvit" "$file" -o "$work/out.xml" || { echo "Sarvit failed on $file" >&2; exit 1; }
    t1=$(now)
    ffprobe -v error -show_format -show_streams -of xml "$file" >"$work/out.ffprobe.xml"
    t2=$(now)
    s=$((s + t1 - t0))
    f=$((f + t2 - t1))
  done
  total_s=$((total_s + s))
  total_f=$((total_f + f))
  awk -v n="$(basename "$file")" -v s="$s" -v f="$f" -v r="$rounds" \
    'BEGIN { printf "%-18s %12.1f %12.1f %8.2f\n", n, s / r / 1e6, f / r / 1e6, s / f }'
done
awk -v s="$total_s" -v f="$total_f" 'BEGIN { printf "%-18s %12s %12s %8.2f  (goal <= 1.0)\n", "all files", "", "", s / f }'
