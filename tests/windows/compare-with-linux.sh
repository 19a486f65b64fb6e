#!/usr/bin/env bash
# Runs every command of orvane-cli on one folder of MP3 files twice, once with
# the Linux build and once with the Windows build under Wine, and fails unless
# both leave the same files, bytes and names, print the same and exit the same;
# then that both show names on a terminal escaped and spelled right, and write
# their bytes into a pipe.
#
#   compare-with-linux.sh LINUX_CLI WINDOWS_CLI_EXE WINE FIXTURES_FOLDER
set -euo pipefail
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")
wine=$3
fixtures=$(realpath "$4")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
export WINEPREFIX=${WINEPREFIX:-$work/wine}
# Wine 10 says on standard error when there is no runtime folder (a session
# without a login manager): give it one, so that only the program speaks there.
if [[ -z ${XDG_RUNTIME_DIR:-} || ! -d $XDG_RUNTIME_DIR ]]; then
  export XDG_RUNTIME_DIR=$work/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
# One Wine server for every run, rather than one started and stopped for each.
wineserver=$(dirname "$(realpath "$wine")")/wineserver
if [[ -x $wineserver ]]; then
  "$wineserver" -p 2>/dev/null || true  # one may be running already
  trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
fi

# An MPEG audio frame header and silence, then an ID3v1 tag when given fields.
make_mp3() {  # PATH [TITLE ARTIST ALBUM YEAR COMMENT GENRE]
  local path=$1
  {
    for _ in 1 2 3; do
      printf '\xff\xfb\x90\x64'
      head -c 413 /dev/zero
    done
    if (($# > 1)); then
      printf 'TAG'
      printf '%-30.30s%-30.30s%-30.30s%-4.4s%-30.30s' "$2" "$3" "$4" "$5" "$6"
      printf "\\x$(printf '%02x' "$7")"
    fi
  } >"$path"
}

music="$work/music"
mkdir -p "$music/Disc 2"
cp "$fixtures"/*.mp3 "$music/"
make_mp3 "$music/Artist_One - Song%20Title.mp3"
make_mp3 "$music/the band - a quiet song.mp3" "" "" "" "" "" 255
make_mp3 "$music/Tagged.mp3" "Midnight" "The Walkers" "Roads" "1999" "first press" 17
make_mp3 "$music/Ünïcode – Тест.mp3" "Été" "Кино" "" "2001" "" 12
make_mp3 "$music/No tag here.mp3"
make_mp3 "$music/Disc 2/some_artist - other_song.mp3" "other song" "some artist" "" "" "" 0
make_mp3 "$music/Disc 2/AC-DC - Back.mp3" "Back" "AC/DC" "" "" "" 9
printf 'not an mp3\n' >"$music/notes.txt"

# Each in a folder of its own, beside which its journal goes.
mkdir -p "$work/linux" "$work/windows"
cp -a "$music" "$work/linux/music"
cp -a "$music" "$work/windows/music"

# Each file's name and checksum, the folder's shape.
contents() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

failures=0
# What a run printed on one stream, as the two systems can be compared: Windows
# ends lines with CR LF and separates folders with a backslash, and the
# temporary folders have names of their own.
normal() {  # FILE SIDE
  tr -d '\r' <"$1" | tr '\\' '/' | sed -e "s|Z:$work/$2|TOP|g" -e "s|$work/$2|TOP|g"
}

step() {
  local linux_status=0 windows_status=0 stream
  (cd "$work/linux/music" && "$linux_cli" "$@" >"$work/linux.out" 2>"$work/linux.err") || linux_status=$?
  (cd "$work/windows/music" && "$wine" "$windows_cli" "$@" >"$work/windows.out" 2>"$work/windows.err") ||
    windows_status=$?
  if [[ $linux_status != "$windows_status" ]]; then
    echo "FAILED: orvane-cli $*: exit $linux_status on Linux, $windows_status under Wine"
    failures=$((failures + 1))
  fi
  for stream in out err; do
    if ! diff <(normal "$work/linux.$stream" linux) <(normal "$work/windows.$stream" windows) >"$work/diff"; then
      echo "FAILED: orvane-cli $*: standard $stream differs (< Linux, > Wine)"
      cat "$work/diff"
      failures=$((failures + 1))
    fi
  done
  if ! diff <(contents "$work/linux/music") <(contents "$work/windows/music") >/dev/null; then
    echo "FAILED: orvane-cli $*: the files differ"
    diff <(contents "$work/linux/music") <(contents "$work/windows/music") || true
    failures=$((failures + 1))
  fi
}

step show .
step show --json .
step show -r .
step list .
step genres
step set --album "Roads Ü" --year 2001 --genre Rock "Tagged.mp3"
step set --title "A title much too long for the thirty bytes of the field" --strict "No tag here.mp3"
step file-to-tag .
step file-to-tag -r --pattern "%a - %t" "Disc 2"
step tag-to-file --dry-run .
step remove-20 .
step remove-underscores -r .
step to-v2 .
step from-v2 .
step number-tracks -r .
step change-case --to title --fields title,artist --names .
step tag-to-file .
step tag-to-file -r --pattern "%n %t" "Disc 2"
step leftovers .
step set --comment "undone" --journal ../journal .
step undo ../journal
step set --encoding 1251 --title "Привет" Tagged.mp3
step show --encoding 1251 Tagged.mp3

# On a terminal (under Wine, a console drawn on one) a name goes out with its
# control characters escaped and its other characters as they are; into a pipe,
# as its bytes. A C1 control such as CSI (U+009B) is one a Windows name can hold.
# Wine draws its console with cursor sequences of its own, a space among them:
# without them (and the CRs) what is left is the text.
console="$work/console"
mkdir "$console"
control_name=$(printf 'csi\xc2\x9b31m.mp3')
letters_name="Été–Тест.mp3"
make_mp3 "$console/$control_name"
make_mp3 "$console/$letters_name"
text_of() { sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$1" | tr -d '\r'; }
for side in linux windows; do
  if [[ $side == linux ]]; then run=("$linux_cli" list .); else run=("$wine" "$windows_cli" list .); fi
  (cd "$console" && script -qec "$(printf '%q ' "${run[@]}")" /dev/null </dev/null >"$work/console.$side" 2>&1) || true
  (cd "$console" && "${run[@]}" >"$work/pipe.$side" 2>/dev/null) || true
  shown=$(text_of "$work/console.$side")
  if [[ $shown != *'csi\u009B31m.mp3'* || $shown == *"$control_name"* || $shown != *"$letters_name"* ]]; then
    echo "FAILED: orvane-cli list on a terminal ($side): a name is not shown escaped, or not as spelled"
    cat -v "$work/console.$side"
    failures=$((failures + 1))
  fi
  if ! grep -qF "$control_name" "$work/pipe.$side" || ! grep -qF "$letters_name" "$work/pipe.$side"; then
    echo "FAILED: orvane-cli list into a pipe ($side): a name is not written as its bytes"
    cat -v "$work/pipe.$side"
    failures=$((failures + 1))
  fi
done

if ((failures > 0)); then
  echo "$failures difference(s) between the Linux and the Windows orvane-cli"
  exit 1
fi
echo "The Linux and the Windows orvane-cli agree on every command."
