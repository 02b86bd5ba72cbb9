#!/bin/sh
# Keyboard only, under a real window manager (openbox): a spreadsheet of the user's own with
# the columns "Name,Price,Purchase date,Room"; File > Import > Spreadsheet (CSV) asks where
# they go, with its guesses (read through the accessibility interface, AT-SPI); Enter takes
# them; the table shows the records; the first Save (a Save As, since the records came from an
# import) writes the database, whose bytes are checked. Screenshots go to the output folder.
# Usage, under an X server (xvfb-run -a): spreadsheet-columns.sh /path/to/tavimo data-folder
# [shots]
set -u
# A session bus of its own, for the accessibility bus.
if [ -z "${TAVIMO_E2E_SESSION_BUS:-}" ]; then
    TAVIMO_E2E_SESSION_BUS=1 exec dbus-run-session -- sh "$0" "$@"
fi
data=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"
shots=$(shots_folder "${3:-}")

python=/usr/bin/python3
[ -x "$python" ] || python=python3
bus=
sheet_cleanup() {
    if [ -n "$bus" ]; then kill "$bus" 2>/dev/null || true; fi
    e2e_cleanup
}
trap sheet_cleanup EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!

cd "$folder" || fail "no temporary folder"
database=$folder/house.tav
cp "$data/spreadsheet.tav" "$database" || fail "no database fixture"
printf '%s\n\r' "$database" >"$folder/tav.cnf"
sheet=$folder/mine.csv
saved=$folder/mine.tav
printf 'Name,Price,Purchase date,Room\r\nCamera,125.50,03/05/2021,Kitchen\r\nBike,80,17/06/2019,Garage\r\nLamp,15,someday,Hall\r\n' >"$sheet"

type_into() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool type --delay 12 "$2"
}
# Chooses file $2 in the file dialog titled $1.
file_choose() {
    files=$(window_wait 50 "^$1\$") || fail "no $1 file dialog"
    press "$files" ctrl+a
    type_into "$files" "$2"
    press "$files" Return
    window_gone 50 "^$1\$" || fail "the $1 file dialog stayed open"
}

wm_start
main_start "$database"

menu_pick "$main" alt+f i s
file_choose Import "$sheet"
title='TAV/2 - Spreadsheet Columns'
question=$(window_wait 50 "^$title\$") || fail "no question about the columns"
# A row for each column, in the sheet's order, with its values and its guess.
texts=$("$python" "$here/atspi.py" text "$title" 10) || fail "no text read from the question"
rows=$(printf '%s\n' "$texts" | grep -xE 'Name|Price|Purchase date|Room' | tr '\n' '|')
[ "$rows" = 'Name|Price|Purchase date|Room|' ] || fail "the rows are '$rows' in: $texts"
printf '%s\n' "$texts" | grep -qx 'Camera, Bike, Lamp' || fail "the values are not shown: $texts"
guesses=$("$python" "$here/atspi.py" dump "$title" 10 | grep '^combo box' | cut -f2 | tr '\n' '|')
[ "$guesses" = 'Item|Cost (new)|Date (day, month, year)|Leave out|' ] ||
    fail "the lists show '$guesses'"
sleep 0.3
import -window root "$shots/columns-question.png"
press "$question" Return
window_gone 30 "^$title\$" || fail "Enter did not take the choice"

box=$(window_wait 50 '^Tavimo/2$') || fail "no summary after the import"
seen=$("$python" "$here/atspi.py" text Tavimo/2 10) || fail "no text read from the summary"
[ "$seen" = "$(printf '3 records were read. 1 value was not a date and was left out.\nbuttons: OK')" ] ||
    fail "the summary reads '$seen'"
press "$box" Return
window_gone 30 '^Tavimo/2$' || fail "the summary stayed open"
main=$(window_wait 50 "^Tavimo/2 - $sheet\$") || fail "title does not name the CSV file"
"$python" "$here/atspi.py" count "Tavimo/2 - $sheet" 'list item' 3 10 >/dev/null ||
    fail "the table does not show the three records"
sleep 0.3
import -window root "$shots/columns-imported.png"

# The first Save asks for a name; the database holds the records as chosen.
menu_pick "$main" alt+f s
file_choose Save "$saved"
main=$(window_wait 50 "^Tavimo/2 - $saved\$") || fail "not saved under the new name"
tries=50
until [ -f "$saved" ]; do
    [ "$tries" -gt 0 ] || fail "no saved database"
    sleep 0.1
    tries=$((tries - 1))
done
expected=$folder/expected.tav
printf 'Bike^^80^^17^Jun^2019^^^^^^^^^^^^^^^\nCamera^^125.50^^3^May^2021^^^^^^^^^^^^^^^\nLamp^^15^^^^^^^^^^^^^^^^^^^\n' >"$expected"
cmp "$expected" "$saved" || fail "the saved database differs: $(od -c "$saved" | head -20)"

file_quit "$main"
echo "PASS"
