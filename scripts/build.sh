#!/usr/bin/env bash
# Configures and builds Palvex into build/ (or build-sanitize/ with --sanitize).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

dir="$top/build"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
for arg in "$@"; do
  case "$arg" in
    --sanitize) dir="$top/build-sanitize"; flags=(-DCMAKE_BUILD_TYPE=Debug -DPALVEX_SANITIZE=ON) ;;
    --bench) flags+=(-DPALVEX_BENCH=ON) ;;
  esac
done

cmake -S "$top" -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
