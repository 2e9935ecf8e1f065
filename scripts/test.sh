#!/usr/bin/env bash
# Installs what is missing, builds Palvex and runs every test.
#   scripts/test.sh             normal build
#   scripts/test.sh --sanitize  debug build with AddressSanitizer and UBSan
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/install-deps.sh"

# The sources keep the style of .clang-format.
(cd "$top" && git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' \
  'tools/*.h' 'bench/*.cpp' 'fuzz/*.cpp' 'fuzz/*.h' | xargs -0 clang-format --dry-run -Werror)
dir=$("$top/scripts/build.sh" "$@" | tail -n 1)

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
