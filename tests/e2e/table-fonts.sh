#!/bin/sh
# Starts the real program in a fresh folder whose "tav.cnf" names a small database, once per
# table font size, and checks that the main window comes up titled with that database and
# that its table rows, read through the accessibility interface, grow with each larger font.
# Screenshots of each run go to the output folder (default: a temporary one) for a person
# to look at. Run under an X server, for example:
#   xvfb-run -a -s "-screen 0 1280x800x24" tests/e2e/table-fonts.sh build/app/tavimo /tmp/shots
set -eu
e2e_accessible=1

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")

# Records in code page 437: \202 is e-acute, \234 the pound sign.
database() {
    printf 'Camera^X1-2093^125.00^90^5^Mar^1994^Shop^^^1^1 year^Nikon^^^^^1^0^0^0^0\n'
    printf 'Caf\202 table^^1200^850.5^15^Jun^2001^Store^^^2^^^^^^^0^1^0^0^0\n'
    printf 'Lamp^L-77^12.5^^^^^^^^1^6 months^^^^^^0^0^0^0^0\n'
    printf 'Radio^R9^n/a^\23440^1^Jan^1999^^^^1^2 years^^^^^^^^^^^\n'
    printf 'Television^TV-55^1e6^700^28^Dec^2010^^^^1^^^^^^^^^^^^\n'
}

# Settings: columns Item, Serial #, Cost, Value, Date, Warranty; all records; default sort;
# FontFlags Small, Medium, Large as given; a window of 900 by 420 at the top left.
settings() {
    dbpath=$1
    fonts=$2
    printf '%s\n\r' "$dbpath" \
        "1 2 3 4 5 0 0 0 0 0 6 0 0 0" \
        "1 0 0 0 0 0 1 1 2 3 $fonts" \
        "1 1 1 0 1 0 0 0 0 0 0 0 2 0 0 " \
        "0 20 40 0 60 0 0 0 0 0 0 0 0 0 0 " \
        "63 2 1 1 1 1 78" \
        "0 420 900 380 0" \
        "Group 1 not used" "Group 2 not used" "Group 3 not used" "Group 4 not used" \
        "Group 5 not used" "" "*" "PMJPEG.EXE" "" "" "" "" "" ""
}

for size in Small Medium Large; do
    case $size in
    Small) fonts="1 0 0" ;;
    Medium) fonts="0 1 0" ;;
    Large) fonts="0 0 1" ;;
    esac
    run="$folder/$size"
    mkdir -p "$run"
    database >"$run/house.tav"
    settings "$run/house.tav" "$fonts" >"$run/tav.cnf"
    (cd "$run" && exec "$program") >"$run/out.log" 2>&1 &
    pid=$!

    # The splash screen shows the main window once the database is loaded.
    title="Tavimo/2 - $run/house.tav"
    found=
    for _ in $(seq 1 100); do
        if xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" >/dev/null; then
            found=yes
            break
        fi
        sleep 0.1
    done
    if [ -z "$found" ]; then
        echo "FAIL ($size): no main window titled \"$title\"" >&2
        cat "$run/out.log" >&2
        exit 1
    fi
    # The first row, once the table shows it: its height on the screen.
    row=$(/usr/bin/python3 "$e2e_lib/a11y-text.py" --wait 10 --extents --title "Tavimo/2 - .*" \
        --contains "Camera" 2>/dev/null | head -n 1) || true
    height=$(printf '%s' "$row" | awk -F '\t' '{ split($4, e, " "); print e[4] }')
    if [ -z "$height" ]; then
        echo "FAIL ($size): the table shows no row 'Camera'" >&2
        exit 1
    fi
    eval "height_$size=$height"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "FAIL ($size): the program ended early" >&2
        exit 1
    fi
    import -window root "$shots/table-$size.png"
    [ -s "$shots/table-$size.png" ] || { echo "FAIL ($size): no screenshot" >&2; exit 1; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
    echo "ok $size: rows $height pixels high, $shots/table-$size.png"
done
# shellcheck disable=SC2154 # set by the eval above
if ! [ "$height_Small" -lt "$height_Medium" ] || ! [ "$height_Medium" -lt "$height_Large" ]; then
    echo "FAIL: row heights Small $height_Small, Medium $height_Medium, Large $height_Large" >&2
    exit 1
fi
