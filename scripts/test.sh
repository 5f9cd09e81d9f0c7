#!/usr/bin/env bash
# Sets everything up and runs every test: the plain build, then the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer). Both build with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-$(nproc)}"
# Mesa gives OpenGL 3.3 and OpenGL ES 3.0 contexts without a display: the renderer's tests run.
export WYRM_REQUIRE_GL=1

# Line tables only (-g1): a crash or a sanitizer report still names file and line, and both
# builds take about a third less time than with full debug information.
scripts/setup.sh build -DWYRM_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
echo "== tests (RelWithDebInfo)"
ctest --test-dir build --output-on-failure -j "$JOBS"

scripts/setup.sh build-asan -DWYRM_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DWYRM_SANITIZE=ON -DWYRM_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
echo "== tests (ASan + UBSan)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS"
