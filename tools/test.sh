#!/bin/sh
# Installs what is missing, builds everything and runs every test:
#   1. the formatting check and the include-order check,
#   2. the build with warnings as errors, and every unit, widget and end-to-end test (ctest),
#   3. the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
#   4. the splash-thread, start-up and chunked-work tests under ThreadSanitizer,
#   5. a short bounded pass of each fuzz target.
# Each part prints how long it took.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${TAVIMO_JOBS:-4}
start=$(date +%s)
mark=$start
took() {
    now=$(date +%s)
    echo "== $1 took $((now - mark)) s"
    mark=$now
}

sh "$top/tools/install-deps.sh"
took "installing packages"

sh "$top/tools/format-check.sh"
took "formatting check"

TAVIMO_WERROR=ON sh "$top/tools/build.sh"
took "build"

# The sanitizer builds compile beside the test suites: the address and undefined-behaviour
# build while the plain suite runs, then the thread sanitizer build and the fuzz build
# (clang with libFuzzer) while the sanitizer suite runs. Their output goes to a log that is
# shown if one fails.
side_log="$top/build-side.log"
side_build() {
    "$@" >"$side_log" 2>&1 &
    side=$!
}
side_wait() {
    if ! wait "$side"; then
        cat "$side_log"
        echo "== $1 failed"
        exit 1
    fi
    took "$1, beyond the tests beside it"
}
asan_build() {
    set -e
    cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTAVIMO_WERROR=ON -DTAVIMO_BENCH=OFF -DTAVIMO_SANITIZE=address,undefined
    cmake --build "$top/build-asan" -j"$jobs"
}
tsan_and_fuzz_build() {
    set -e
    cmake -S "$top" -B "$top/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTAVIMO_WERROR=ON -DTAVIMO_BENCH=OFF -DTAVIMO_SANITIZE=thread
    cmake --build "$top/build-tsan" -j"$jobs" --target core_tests splash_screen_test
    CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DTAVIMO_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$top/build-fuzz" -j"$jobs"
}

side_build asan_build
# A test that fails is run once more before the run fails: the end-to-end scripts drive a
# real X server and window manager, which a loaded machine can slow past a bounded wait.
retry="--repeat until-pass:2"
(cd "$top/build" && ctest --output-on-failure -j"$jobs" --timeout 300 $retry)
took "test suite"
side_wait "sanitizer build"

# Sanitizers: the same suite built with address and undefined-behaviour checks. Reports
# inside Qt's own libraries (not built for the sanitizers) are suppressed by name only.
side_build tsan_and_fuzz_build
(cd "$top/build-asan" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0 \
    LSAN_OPTIONS=suppressions=$top/tools/sanitizers/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j"$jobs" --timeout 600 $retry)
took "test suite under address and undefined-behaviour sanitizers"
side_wait "thread sanitizer and fuzz builds"

# ThreadSanitizer: the tests that run the splash thread beside the start-up, and those of the
# work split into chunks on several threads (saving, the clipboard text, the sort keys).
(cd "$top/build-tsan" &&
    TSAN_OPTIONS=suppressions=$top/tools/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1 \
    ctest --output-on-failure -j"$jobs" --timeout 600 -R '^(SplashSequence|StartupTest|splash_screen_test|ParallelChunksTest|DatabaseFileTest\.WritingInChunks|PrintEngineTest\.(TheTextInChunks|ALong)|RecordListTest\.ALong|ValueListsTest\.(ALong|ATaken)|ImportTest\.ALong|ImportCommandTest\.TheImported|SearchTest\.ALong|ExportTest\.InChunks)')
took "threaded tests under the thread sanitizer"

# Fuzz targets: clang with libFuzzer, address and undefined-behaviour sanitizers.
# Each target runs for a fixed time, so all of them run at once.
(cd "$top/build-fuzz" && ctest --output-on-failure -j16 --timeout 300)
took "fuzzing"
echo "== all tests took $((mark - start)) s"
