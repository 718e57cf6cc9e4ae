#!/usr/bin/env bash
# Configures and builds with a preset (dev by default; NORVELA_PRESET=asan or release).
# Warnings are errors here, as in CI.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"
cmake --preset "$PRESET" -DNORVELA_WERROR=ON "$@" >/dev/null
cmake --build --preset "$PRESET" -j "$JOBS"
