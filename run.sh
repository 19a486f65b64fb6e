#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"

# Qt picks its platform from QT_QPA_PLATFORM, or from the session's display.
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo "; fi
  cat >&2 <<MESSAGE
run.sh: the Orvane window needs a graphical session, and there is none here
(DISPLAY and WAYLAND_DISPLAY are not set). Run ./run.sh from a terminal of a
desktop session, or, without one, under a virtual X server:

  ${sudo}apt-get install xvfb xauth
  xvfb-run -a ./run.sh
MESSAGE
  exit 1
fi

./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BUILD_UI=ON >/dev/null
cmake --build build -j "$(nproc)" --target orvane
exec ./build/ui/orvane
