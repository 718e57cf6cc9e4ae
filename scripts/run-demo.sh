#!/usr/bin/env bash
# Installs what is missing, builds, starts temper-server on loopback and the client
# with a demo settings folder of its own. (The programs join as they are built.)
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"
bash scripts/install-deps.sh
bash scripts/build.sh
echo "run-demo: built in $BUILD_DIR; temper-server and Norvela are not built yet, nothing started."
