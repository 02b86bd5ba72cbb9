#!/bin/sh
# What each speed device gains: the commands of the real main window (bench/program_timing,
# offscreen) timed with the device and, right after in the same run, without it
# (TAVIMO_DEVICES_OFF), at each size. Prints one markdown table per size: each command's
# median with the device, without it, and the gain.
#   sh bench/devices.sh [--sizes "100000 1000000"] [--runs 3] [--build DIR]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
sizes="100000 1000000"
runs=3
while [ $# -gt 0 ]; do
    case $1 in
    --sizes) sizes=$2 && shift ;;
    --runs) runs=$2 && shift ;;
    --build) build=$(realpath "$2") && shift ;;
    *) sed -n '2,7p' "$0" >&2 && exit 2 ;;
    esac
    shift
done
cmake --build "$build" -j4 --target program_timing >/dev/null
out=$(mktemp -d /tmp/tavimo-devices-XXXXXX)
trap 'rm -rf "$out"' EXIT
# timing <file> <size> [devices off]: the medians, "command<TAB>seconds" per line.
timing() {
    file=$1 size=$2 off=${3:-}
    {
        TAVIMO_DEVICES_OFF=$off "$build/bench/program_timing" "$size" "$runs"
        TAVIMO_DEVICES_OFF=$off "$build/bench/program_timing" "$size" "$runs" sheet |
            grep spreadsheet
    } 2>/dev/null | sed -n 's/^\(.*[^ ]\)  *median \([0-9.]*\) s.*/\1\t\2/p' >"$file"
}
for n in $sizes; do
    echo "| device off, $n records | command | with (s) | without (s) | gain |"
    echo "|---|---|---:|---:|---:|"
    for device in threads largepages vector gather order; do
        timing "$out/on" "$n"
        timing "$out/off" "$n" "$device"
        paste "$out/on" "$out/off" |
            awk -F'\t' -v d="$device" '$1 == $3 {
                gain = $4 > 0 ? ($4 - $2) / $4 * 100 : 0
                printf "| %s | %s | %.3f | %.3f | %+.0f%% |\n", d, $1, $2, $4, gain }'
    done
    echo
done
