#!/usr/bin/env bash
# Builds the Debian package of Palvex: a release build in build-package/,
# then cpack. The last line of standard output is the path of the .deb.
#   scripts/package.sh
#   sudo apt-get install ./build-package/palvex_*.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/install-deps.sh"
dir="$top/build-package"
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >&2
cmake --build "$dir" -j "$(nproc)" --target palvex palvex-zip palvex-unzip >&2
(cd "$dir" && cpack -G DEB >&2)
ls -t "$dir"/palvex_*.deb | head -n 1
