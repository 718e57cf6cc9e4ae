#!/usr/bin/env bash
# Configures and builds with the workflow preset of NORVELA_PRESET (dev by default; ci,
# ci-asan, release, ...). Warnings are errors in the ci presets (the test command's).
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"
CMAKE_BUILD_PARALLEL_LEVEL="$JOBS" cmake --workflow --preset "$PRESET"
