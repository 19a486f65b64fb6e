#!/usr/bin/env bash
# Usage: run-tool.sh [--silent] PACKAGE TOOL [ARGUMENT...]
#
# Runs TOOL with the arguments and fails when it fails. With --silent it also
# fails when TOOL prints anything: desktop-file-validate and groff report
# warnings and hints as messages but still exit 0. Skips (exit 77) when TOOL is
# not installed, naming the Debian PACKAGE that brings it.
set -euo pipefail

silent=no
if [[ $1 == --silent ]]; then
  silent=yes
  shift
fi
package=$1
tool=$2
shift 2

if ! command -v "$tool" >/dev/null; then
  echo "SKIPPED: $tool is not installed (Debian's $package; scripts/install-deps.sh installs it)"
  exit 77
fi

status=0
output=$("$tool" "$@" 2>&1) || status=$?
if [[ -n $output ]]; then printf '%s\n' "$output"; fi
if ((status != 0)) || [[ $silent == yes && -n $output ]]; then
  echo "FAIL: $tool $* (exit status $status)"
  exit 1
fi
echo "ok: $tool $*"
