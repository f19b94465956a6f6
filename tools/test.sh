#!/usr/bin/env bash
# Runs the whole test suite of a build made by tools/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --no-tests=error -j "$(nproc)"
