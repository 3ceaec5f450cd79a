#!/usr/bin/env bash
# The whole test suite a second time, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in its own folder (build-asan/): any memory
# error, leak or undefined behaviour in our code fails the test it happens in.
# CTest starts a Firebird server of this build's own (its folder is inside
# build-asan/, on a port found free), so the leg never shares one with build/.
#
# Firebird's client and engine and Qt are not instrumented; leaks made wholly
# inside them are suppressed by tools/lsan-suppressions.txt, never ours.
#
#   tools/test-sanitizers.sh            # configure, build and run every test
#   ASAN_BUILD_DIR=/tmp/asan tools/test-sanitizers.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
build=${ASAN_BUILD_DIR:-build-asan}

flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# The test executables run at build time too (test discovery), so the options hold from here on.
# intercept_tls_get_addr=0: the sanitizer's own record of dynamic thread-local
# storage goes wrong for a module the Firebird client loads (a range that
# points at no memory), and its leak check crashes reading it ("Tracer caught
# signal 11") after the test passed. Without the record the check still finds
# those blocks through the threads' own storage.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tools/lsan-suppressions.txt:print_suppressions=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j2
