#!/bin/sh
# Installs what is missing, builds everything and runs every test: the unit, widget and
# end-to-end tests through ctest, then a short bounded pass of each fuzz target.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/tools/install-deps.sh"
sh "$top/tools/build.sh"
(cd "$top/build" && ctest --output-on-failure -j4 --timeout 300)
# Fuzz targets: clang with libFuzzer, address and undefined-behaviour sanitizers.
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DTAVIMO_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build-fuzz" -j4
(cd "$top/build-fuzz" && ctest --output-on-failure -j4 --timeout 300)
