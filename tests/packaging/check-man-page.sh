#!/usr/bin/env bash
# Usage: check-man-page.sh ORVANE_CLI MAN_PAGE
#
# Fails when the manual page and the program's own help have drifted apart:
# every command `orvane-cli --help` lists has its entry under COMMANDS and a
# line in SYNOPSIS, every option a command's `--help` lists has an item of its
# own in that entry, the program's options have theirs under OPTIONS, the page documents no command the
# program lacks, and its footer names the program's version. The page is
# compared as man shows it, so the roff markup does not matter.
set -euo pipefail

cli=$1
page=$2

if ! command -v groff >/dev/null; then
  echo "SKIPPED: groff is not installed (Debian's groff-base); cannot render $page"
  exit 77
fi

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Plain text as man would show it, without bold or underline overstrikes.
rendered=$(LC_ALL=C groff -man -Tascii -P-c -P-b -P-o -P-u "$page")

# The lines of section NAME of the page (headings start in column 0).
section() {
  awk -v name="$1" '/^[A-Z][A-Z ]*$/ { inside = ($0 == name); next } inside' <<<"$rendered"
}

# The lines of the entry of command NAME under COMMANDS (subheadings are
# indented by three spaces, their text by seven).
command_entry() {
  section COMMANDS | awk -v name="$1" '/^   [^ ]/ { sub(/^ +/, ""); inside = ($0 == name); next } inside'
}

# The option names (-h, --help, --dry-run, ...) of a CLI11 help text's Options: block.
options_of() {
  awk '/^Options:$/ { inside = 1; next } inside && /^$/ { exit } inside' <<<"$1" |
    grep -oE '^ +-[^ ]+' | tr ',' '\n' | sed 's/^ *//'
}

# Whether TEXT holds WORDS as words of their own (not part of a longer option).
mentions() {
  grep -qE -- "(^|[^A-Za-z0-9-])$2([^A-Za-z0-9-]|$)" <<<"$1"
}

# The options that head an item (.TP) in TEXT: "-h, --help" gives -h and
# --help, "--title TEXT" gives --title. Items are indented by seven spaces.
items_of() {
  awk '/^       -/ {
    for (i = 1; i <= NF; i++) {
      word = $i
      sub(/,$/, "", word)
      if (word !~ /^-/) break
      print word
    }
  }' <<<"$1"
}

# Whether OPTION heads an item in TEXT. (No grep -q after a pipe: leaving early,
# it can kill the writer with SIGPIPE, and pipefail then fails a match.)
has_item() {
  items_of "$1" | grep -xF -- "$2" >/dev/null
}

for heading in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS OUTPUT "EXIT STATUS" EXAMPLES "SEE ALSO"; do
  grep -qx -- "$heading" <<<"$rendered" || fail "the page has no section $heading"
done

help=$("$cli" --help)
mapfile -t commands < <(awk '/^Subcommands:$/ { inside = 1; next } inside && /^$/ { exit } inside { print $1 }' <<<"$help")
if ((${#commands[@]} == 0)); then
  fail "found no commands in the output of $cli --help"
fi

options_section=$(section OPTIONS)
for option in $(options_of "$help"); do
  has_item "$options_section" "$option" || fail "$option (orvane-cli --help) has no item under OPTIONS"
done

synopsis=$(section SYNOPSIS)
for command in "${commands[@]}"; do
  mentions "$synopsis" "orvane-cli $command" || fail "command $command is not in SYNOPSIS"
  entry=$(command_entry "$command")
  if [[ -z $entry ]]; then
    fail "command $command has no entry under COMMANDS"
    continue
  fi
  for option in $(options_of "$("$cli" "$command" --help)"); do
    # Every command takes -h/--help; the page says so once, under OPTIONS.
    [[ $option == -h || $option == --help ]] && continue
    has_item "$entry" "$option" || fail "$option (orvane-cli $command --help) has no item in the entry of $command"
  done
done

# Entries of commands the program no longer has.
while read -r documented; do
  printf '%s\n' "${commands[@]}" | grep -xF -- "$documented" >/dev/null ||
    fail "the page documents a command $documented that orvane-cli --help does not list"
done < <(section COMMANDS | sed -n 's/^   \([^ ].*\)$/\1/p')

version=$("$cli" --version | awk '{ print $NF }')
footer=$(grep -E '^Orvane [0-9.]+ ' <<<"$rendered" | awk '{ print $2 }')
[[ $footer == "$version" ]] || fail "the page is of version '$footer', orvane-cli --version says '$version'"

if ((failures > 0)); then
  echo "$failures difference(s) between $page and the help of $cli"
  exit 1
fi
echo "$page matches the help of $cli: ${#commands[@]} commands"
