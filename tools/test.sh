#!/bin/sh
# Installs what is missing, builds everything and runs every test:
#   1. the formatting check and the include-order check,
#   2. the build with warnings as errors, and every unit, widget and end-to-end test (ctest),
#   3. the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
#   4. under ThreadSanitizer, the tests of every executable whose code starts a thread (the
#      build labels them tsan, see cmake/ThreadTests.cmake),
#   5. a short bounded pass of each fuzz target.
# Each part prints how long it took. Every test runs once; a test that fails is run once more
# to tell an intermittent failure from a steady one, but only an end-to-end test (label e2e)
# passes by its second run. At the end a summary names every test that failed or needed its
# second run.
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

# The summary: one line for each test that failed or needed a second run, printed at the end
# once a suite has run, whether the run passes or fails.
summary="$top/build-test-summary.txt"
rm -f "$summary"
show_summary() {
    [ -e "$summary" ] || return 0
    echo "== tests that failed or needed a second run:"
    if [ -s "$summary" ]; then cat "$summary"; else echo "   none"; fi
}
trap show_summary EXIT

# suite <name> <build folder> <ctest arguments>: runs the tests, then once more those that
# failed (ctest --rerun-failed, from ctest's own list of the failed ones). Fails unless every
# test passed on its first run or is an end-to-end test that passed on its second.
suite() {
    name=$1
    dir=$2
    shift 2
    temp="$dir/Testing/Temporary"
    mkdir -p "$temp"
    touch "$summary"
    rm -f "$temp/LastTestsFailed.log"
    (cd "$dir" && ctest -N -L e2e) | sed -n 's/^ *Test *#[0-9]*: //p' >"$temp/e2e-tests.txt"
    if (cd "$dir" && ctest --output-on-failure --no-tests=error "$@"); then
        return 0
    fi
    if [ ! -s "$temp/LastTestsFailed.log" ]; then
        echo "   $name: ctest failed without naming a failed test" >>"$summary"
        exit 1
    fi
    # Lines of "<number>:<name>".
    sed 's/^[0-9]*://' "$temp/LastTestsFailed.log" >"$temp/first-run-failed.txt"
    echo "== $name: running the failed tests once more"
    # ctest rewrites its list only when a test fails again.
    if (cd "$dir" && ctest --output-on-failure --rerun-failed "$@"); then
        : >"$temp/second-run-failed.txt"
    else
        sed 's/^[0-9]*://' "$temp/LastTestsFailed.log" >"$temp/second-run-failed.txt"
    fi
    verdict=0
    while IFS= read -r test; do
        if grep -qxF -- "$test" "$temp/second-run-failed.txt"; then
            echo "   $name: $test failed on both runs" >>"$summary"
            verdict=1
        elif grep -qxF -- "$test" "$temp/e2e-tests.txt"; then
            echo "   $name: $test passed only on its second run (end-to-end, allowed)" >>"$summary"
        else
            echo "   $name: $test passed only on its second run (not end-to-end: fails the run)" \
                >>"$summary"
            verdict=1
        fi
    done <"$temp/first-run-failed.txt"
    [ "$verdict" -eq 0 ] || exit 1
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
# Reports inside Qt's own libraries (not built for the sanitizer) are suppressed by name only;
# the build runs its own tools (the icon writer) under the sanitizer too. die_after_fork=0: a
# child forked while threads run may start threads of its own (a test's child that saves, Qt's
# process start), which the sanitizer otherwise ends at once.
tsan_options=suppressions=$top/tools/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1
tsan_options=$tsan_options:die_after_fork=0
tsan_and_fuzz_build() {
    set -e
    cmake -S "$top" -B "$top/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTAVIMO_WERROR=ON -DTAVIMO_BENCH=OFF -DTAVIMO_SANITIZE=thread
    TSAN_OPTIONS=$tsan_options cmake --build "$top/build-tsan" -j"$jobs"
    CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DTAVIMO_FUZZ=ON \
        -DTAVIMO_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$top/build-fuzz" -j"$jobs"
}

side_build asan_build
suite "test suite" "$top/build" -j"$jobs" --timeout 300
took "test suite"
side_wait "sanitizer build"

# Sanitizers: the same suite built with address and undefined-behaviour checks. Reports
# inside Qt's own libraries (not built for the sanitizers) are suppressed by name only.
side_build tsan_and_fuzz_build
(
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
    export LSAN_OPTIONS=suppressions=$top/tools/sanitizers/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    suite "sanitizer suite" "$top/build-asan" -j"$jobs" --timeout 600
)
took "test suite under address and undefined-behaviour sanitizers"
side_wait "thread sanitizer and fuzz builds"

# ThreadSanitizer: every test of the executables whose code starts a thread, as the build
# labelled them (label tsan); the build names each with the line that chose it.
echo "== executables under the thread sanitizer, each with a line of its code that starts a thread:"
sed 's/^/   /' "$top/build-tsan/thread-tests.txt"
(
    export TSAN_OPTIONS=$tsan_options
    suite "thread sanitizer" "$top/build-tsan" -j"$jobs" --timeout 600 -L tsan
)
took "threaded tests under the thread sanitizer"

# Fuzz targets: clang with libFuzzer, address and undefined-behaviour sanitizers.
# Each target runs for a fixed time, so all of them run at once.
(cd "$top/build-fuzz" && ctest --output-on-failure -j16 --timeout 300)
took "fuzzing"
echo "== all tests took $((mark - start)) s"
