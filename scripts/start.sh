#!/usr/bin/env bash
# Installs what is missing, builds Palvex and starts it.
#   scripts/start.sh            starts in the demo working directory demo/
#   scripts/start.sh DIR        starts in the working directory DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/install-deps.sh"
dir=$("$top/scripts/build.sh" | tail -n 1)

work="${1:-}"
if [ -z "$work" ]; then
  # The demo working directory, with sample packets in its download directory.
  work="$top/demo"
  if [ ! -e "$work/PALVEX.INI" ]; then
    "$dir/bin/palvex-make-demo" "$work"
  fi
fi
mkdir -p "$work"
cd "$work"
exec "$dir/bin/palvex"
