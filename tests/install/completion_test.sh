#!/usr/bin/env bash
# The installed bash completion of corvina-cli, loaded by bash-completion as a
# login shell loads it: options, format identifiers and names from the
# program, preset numbers of the chosen format, the overwrite modes, the
# values of --jobs and --shard, files.
set -euo pipefail
source_root="$1"
build_root="$2"
source "$source_root/tests/install/install_support.sh"

install_tree /usr/local
fresh_home home
mkdir -p "$work/files/sub folder"
touch "$work/files/a clip.mp4" "$work/files/-dash.mkv"

# Prints the completions of the command line $1 (the cursor at its end), one a line.
complete_line() {
  PATH="$prefix/bin:/usr/bin:/bin" XDG_DATA_DIRS="$prefix/share" \
    bash --norc --noprofile -c '
      source /usr/share/bash-completion/bash_completion
      # bash-completion finds a command'"'"'s file in the data folders: here the installation'"'"'s.
      __load_completion corvina-cli || exit 3
      complete -p corvina-cli | grep -q -- "-F _corvina_cli" || exit 4
      COMP_LINE="$1"
      COMP_POINT=${#COMP_LINE}
      # Split as bash splits: at blanks not escaped, "=" a word of its own,
      # the word under the cursor last (empty after a blank).
      COMP_WORDS=() word=
      for ((i = 0; i < ${#COMP_LINE}; i++)); do
        c=${COMP_LINE:i:1}
        if [[ $c == "\\" ]]; then
          word+=$c${COMP_LINE:i+1:1}; ((i++)) || true
        elif [[ $c == " " || $c == "=" ]]; then
          [[ -n $word ]] && COMP_WORDS+=("$word")
          [[ $c == "=" ]] && COMP_WORDS+=("=")
          word=
        else
          word+=$c
        fi
      done
      COMP_WORDS+=("$word")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      _corvina_cli corvina-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}"' bash "$1"
}

# Fails unless the completions of $1 hold every one of the following words.
expect() {
  local line="$1"; shift
  local got
  got="$(cd "$work/files" && complete_line "$line")" || fail "completing '$line' failed ($?)"
  for word in "$@"; do
    grep -qxF -- "$word" <<<"$got" || fail "completing '$line' does not offer '$word'; it offers: $(tr '\n' ' ' <<<"$got")"
  done
}
refuse() {
  local line="$1"; shift
  local got
  got="$(cd "$work/files" && complete_line "$line")"
  for word in "$@"; do
    ! grep -qxF -- "$word" <<<"$got" || fail "completing '$line' offers '$word'"
  done
}

expect "corvina-cli --form" --format
expect "corvina-cli --list-" --list-formats --list-presets
expect "corvina-cli --format " MC_mp4 MP4 MC_mp3 MP3 MPEG-1
expect "corvina-cli -f mp" MP4 MP3 MPEG-1
refuse "corvina-cli -f mp" MC_mp4 WMV
expect "corvina-cli --format=M" MC_mp4 MP4
# Names with blanks come quoted for the command line, and match as typed.
expect "corvina-cli -f app" "Apple\\ TV"
expect "corvina-cli -f Apple\\ T" "Apple\\ TV"
expect "corvina-cli --list-presets MC_w" MC_wmv MC_webm
# Presets of the chosen format are numbered from 1.
expect "corvina-cli -f MP4 --preset " 1 2
expect "corvina-cli --format=mp4 -p " 1 2
refuse "corvina-cli -p " 1
expect "corvina-cli --overwrite r" rename
expect "corvina-cli -f MP4 a" "a clip.mp4"
expect "corvina-cli -f MP4 -- -" "-dash.mkv"
expect "corvina-cli -o s" "sub folder"
refuse "corvina-cli -o s" "a clip.mp4"
expect "corvina-cli --sh" --shard --shard-count
expect "corvina-cli --jobs " auto 1
expect "corvina-cli -j a" auto
expect "corvina-cli --shard=" auto
refuse "corvina-cli --shard-count " auto 1
# The list may come from standard input.
expect "corvina-cli --files-from " - "a clip.mp4"
expect "corvina-cli --log a" "a clip.mp4"
echo "PASS"
