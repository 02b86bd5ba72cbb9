#!/bin/sh
# Configures and builds the program and its tests in build/. TAVIMO_WERROR=ON makes every
# compiler warning an error (the test command builds that way).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVIMO_WERROR="${TAVIMO_WERROR:-OFF}" >/dev/null
cmake --build "$top/build" -j4
