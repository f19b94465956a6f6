#!/usr/bin/env bash
# Starts the built Quillbox, or says in one line why it cannot.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Quillbox needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
    exit 1
fi
exec "${BUILD_DIR:-build}/src/Quillbox/quillbox" "$@"
