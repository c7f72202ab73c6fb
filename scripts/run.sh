#!/usr/bin/env bash
# Builds the program (and the player it opens converted files with) and starts
# it. It needs a desktop: an X display or a Wayland one. Arguments are passed
# on; the program reads none.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: no desktop to show the program's window on: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Start it from a desktop session (or under an X server such as Xvfb)." >&2
  exit 1
fi
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_BUILD_TESTS=OFF \
  -- ostrel-converter OstrelPlayer
exec "$root/build/release/src/app/ostrel-converter" "$@"
