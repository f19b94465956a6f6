#!/usr/bin/env bash
# Runs the whole test suite of a build made by tools/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

# Several tests run the JavaScript workers: on an older Node they would fail one by one with
# messages far from the cause, so the suite does not start.
. tools/worker-node.sh
node=$(worker_node)
if [ -z "$node" ]; then
    echo "The tests need Node $worker_node_major_needed or later for the JavaScript workers, but there is no node: run tools/setup.sh." >&2
    exit 1
fi
if [ "$(node_major "$node")" -lt "$worker_node_major_needed" ]; then
    echo "The tests need Node $worker_node_major_needed or later for the JavaScript workers, but $node is $("$node" --version 2>/dev/null || echo "unusable"): run tools/setup.sh, which installs Node $worker_node_major_needed in tools/node-runtime." >&2
    exit 1
fi

ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --no-tests=error -j "$(nproc)"
