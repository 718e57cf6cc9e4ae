#!/usr/bin/env bash
# Checks that our own C++ sources follow .clang-format (a dry run: nothing is changed).
# Build trees are not looked at. `clang-format -i FILE` mends a file it names.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t sources < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "format-check: the files above differ from .clang-format; run clang-format -i on them" >&2
  exit 1
fi
echo "format-check: ${#sources[@]} files follow .clang-format"
