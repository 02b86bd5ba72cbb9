#!/bin/sh
# Keyboard only, under a real window manager (openbox): a database with accents, commas,
# quotes, leading spaces, photos and groups; File > Export > Spreadsheet (CSV), File > New,
# File > Import > Spreadsheet (CSV) of that file, then the first Save (a Save As, since the
# records came from an import). The export is compared with its fixture and the saved database
# with the original, byte for byte; the import's summary box is read through the
# accessibility interface (AT-SPI). Screenshots go to the output folder.
# Usage, under an X server (xvfb-run -a): spreadsheet.sh /path/to/tavimo data-folder [shots]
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
sheet=$folder/house.csv
saved=$folder/back.tav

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

# Waits up to 5 s for file $1 to exist (the export puts it in place whole, by a rename).
file_wait() {
    tries=50
    until [ -f "$1" ]; do
        [ "$tries" -gt 0 ] || fail "no file $1"
        sleep 0.1
        tries=$((tries - 1))
    done
}

wm_start
main_start "$database"

# File > Export > Spreadsheet (CSV): no layout dialog, straight to the file.
menu_pick "$main" alt+f e s
file_choose Export "$sheet"
file_wait "$sheet"
cmp "$data/spreadsheet-export.csv" "$sheet" || fail "export differs: $(od -c "$sheet" | head -20)"
xdotool search --onlyvisible --name '^Tavimo/2$' >/dev/null 2>&1 && fail "a message after the export"

# File > New, then File > Import > Spreadsheet (CSV) of the export.
menu_pick "$main" alt+f n
main=$(window_wait 50 '^Tavimo/2 - Untitled$') || fail "File > New did not retitle"
menu_pick "$main" alt+f i s
file_choose Import "$sheet"
box=$(window_wait 50 '^Tavimo/2$') || fail "no summary after the import"
seen=$("$python" "$here/atspi.py" text Tavimo/2 10) || fail "no text read from the summary"
[ "$seen" = "$(printf '4 records were read.\nbuttons: OK')" ] || fail "the summary reads '$seen'"
sleep 0.3
import -window root "$shots/import-summary.png"
press "$box" Return
window_gone 30 '^Tavimo/2$' || fail "the summary stayed open"
main=$(window_wait 50 "^Tavimo/2 - $sheet\$") || fail "title does not name the CSV file"
sleep 0.3
import -window root "$shots/after-import.png"

# The first Save asks for a name; the database written equals the one exported.
menu_pick "$main" alt+f s
file_choose Save "$saved"
main=$(window_wait 50 "^Tavimo/2 - $saved\$") || fail "not saved under the new name"
file_wait "$saved"
cmp "$database" "$saved" || fail "the saved database differs: $(od -c "$saved" | head -20)"
cmp "$data/spreadsheet-export.csv" "$sheet" || fail "the CSV file changed"

# The new item is the last of File > Import (a picture only, once the checks are done).
menu_pick "$main" alt+f i
sleep 0.5
import -window root "$shots/import-menu.png"
xdotool key --clearmodifiers Escape Escape
sleep 0.5

file_quit "$main"
echo "PASS"
