#!/usr/bin/env bash
# Installs what Quillbox needs to build, test and run, then configures and builds it.
# Safe to run again: it installs only what is missing and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build}
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

mapfile -t wanted < <(grep -vE '^\s*(#|$)' tools/debian-packages.txt)
command -v node >/dev/null 2>&1 || wanted+=(nodejs)
command -v npm >/dev/null 2>&1 || wanted+=(npm)

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ -f package-lock.json ]; then
    stamp=node_modules/.package-lock.sha256
    sum=$(sha256sum package-lock.json | cut -d' ' -f1)
    if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$sum" ]; then
        # Optional dependencies are other platforms' model runtimes, and no install script
        # runs: the runtime ships prebuilt inside its package, nothing is fetched or built.
        npm ci --omit=optional --ignore-scripts --no-audit --no-fund
        echo "$sum" > "$stamp"
    fi
fi

# The JavaScript workers need Node 20 or later; where the system's node is older, a Node 20
# runtime from its own lock sits beside the tools and the workers prefer it.
. tools/worker-node.sh
if [ "$(node_major node)" -lt "$worker_node_major_needed" ]; then
    runtime=tools/node-runtime
    stamp=$runtime/node_modules/.package-lock.sha256
    sum=$(sha256sum "$runtime/package-lock.json" | cut -d' ' -f1)
    if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$sum" ]; then
        (cd "$runtime" && npm ci --ignore-scripts --no-audit --no-fund)
        echo "$sum" > "$stamp"
    fi
fi

# In CI a compiler warning fails the build.
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S . -B "$build_dir" -G Ninja -DQUILLBOX_WERROR=$werror
cmake --build "$build_dir"
