# Shared by the scripts: repository root and the build preset. A script that builds for
# a purpose of its own sets NORVELA_PRESET before sourcing this file (scripts/test.sh: ci).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESET="${NORVELA_PRESET:-dev}"
BUILD_DIR="$ROOT/build/$PRESET"
JOBS="${NORVELA_JOBS:-$(nproc)}"
