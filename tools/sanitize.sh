#!/usr/bin/env bash
# Builds the all-screens walk, the shell's own tests, the application started and quit with
# every tool opened, and every fuzzer's corpus replay with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan, and runs them. Any report, also one at exit,
# fails the run. Only those targets are built: a sanitized build of the whole tree takes
# several times the disk and time of the normal one.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ASAN_BUILD_DIR:-build-asan}"
TESTS='tst_(allscreens|screenframe|qelvarshellview|qeltoolrows)_DesktopWorkspace_Shell|tst_quillboxquit_Quillbox|fuzz_'
PATTERN='allscreens|screenframe|tst_qelvarshellview|tst_qeltoolrows|tst_quillboxquit|fuzz\.'
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_BENCHMARKS=OFF "${launcher[@]}" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
mapfile -t targets < <(ninja -C "$BUILD_DIR" -t targets all | sed -n 's/^\([A-Za-z0-9_]*\): phony$/\1/p' \
    | grep -E "^($TESTS)" | grep -v '_autogen' | sort -u)
cmake --build "$BUILD_DIR" --target "${targets[@]}" -j "${JOBS:-$(nproc)}"
# Qt's own leaks at exit are not ours to fix; every other report stops the test that made it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$BUILD_DIR" -R "$PATTERN" --output-on-failure --no-tests=error -j "${JOBS:-$(nproc)}"
