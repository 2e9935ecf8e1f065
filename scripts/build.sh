#!/usr/bin/env bash
# Configures and builds Palvex into build/ (or build-sanitize/ with --sanitize).
# The build talks on standard error; the last line of standard output is the
# build directory.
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

cmake -S "$top" -B "$dir" "${flags[@]}" >&2
cmake --build "$dir" -j "$(nproc)" >&2
echo "$dir"
