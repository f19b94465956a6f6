#!/usr/bin/env bash
# Builds the Debian package of a build made by tools/setup.sh: build/quillbox_<version>_<arch>.deb.
# The package carries the pinned Node 20 the workers need, since a stock Debian 12's node is older.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}

runtime=tools/node-runtime
stamp=$runtime/node_modules/.package-lock.sha256
sum=$(sha256sum "$runtime/package-lock.json" | cut -d' ' -f1)
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$sum" ]; then
    (cd "$runtime" && npm ci --ignore-scripts --no-audit --no-fund)
    echo "$sum" > "$stamp"
fi

(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/quillbox_*.deb
