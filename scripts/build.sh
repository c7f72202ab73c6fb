#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...] [-- targets...]: configures (once)
# and builds the targets (all without).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1; shift
options=()
while [[ $# -gt 0 && "$1" != "--" ]]; do options+=("$1"); shift; done
[[ $# -gt 0 ]] && shift
targets=()
[[ $# -gt 0 ]] && targets=(--target "$@")
"$root/scripts/install-deps.sh"
# Paths relative to the checkout, so worktrees share one compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The cache looks files up by the compiler's own dependency list: a file it
# has not seen costs no extra preprocessor run.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" -j "${OSTREL_JOBS:-$(nproc)}" "${targets[@]}"
