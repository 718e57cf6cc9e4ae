# Shared by the scripts: repository root and the build preset.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESET="${NORVELA_PRESET:-dev}"
BUILD_DIR="$ROOT/build/$PRESET"
JOBS="${NORVELA_JOBS:-$(nproc)}"
