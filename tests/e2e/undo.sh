#!/bin/sh
# Undo and Redo with the keyboard only, under a real window manager (openbox), on a database
# opened at start: add two records, change one, delete one and Save As; Ctrl+Z four times
# brings back the table as it was opened, Ctrl+Shift+Z twice and Ctrl+Y twice redo it all,
# and a second Save As writes the same bytes as the first. The quit question follows the
# saved state: one Undo after a save makes File > Quit ask; in a second session, a Delete
# taken back with Undo quits without a question and leaves the file as it was.
# The table's rows are read through the accessibility interface (AT-SPI).
# Usage, under an X server (xvfb-run -a): undo.sh /path/to/tavimo data-folder [shots folder]
set -u
e2e_accessible=1
data=$(realpath "$2")
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${3:-}")
here=$e2e_lib

cd "$folder" || fail "no temporary folder"
database=$folder/house.tav
cp "$data/find-change-delete.tav" "$database"
printf '%s\n\r' "$database" >"$folder/tav.cnf"

# The table's rows, one a line, as the accessibility interface reads them.
rows() {
    /usr/bin/python3 "$here/atspi.py" dump "$(xdotool getwindowname "$main")" 2>/dev/null |
        awk -F '\t' '$1 == "list item" { print $2 }'
}
# Waits up to 10 s until the table's rows are the lines of $1.
rows_are() {
    tries=100
    until [ "$(rows)" = "$1" ]; do
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
        tries=$((tries - 1))
    done
}
# Keys to the main window, each once the last one has been handled.
keys() {
    for k in "$@"; do
        press "$main" "$k"
        sleep 0.2
    done
}
# File > Save As to $1; waits for the title.
save_as() {
    menu_pick "$main" alt+f a
    files=$(window_wait 50 '^Save$') || fail "no Save As file dialog"
    press "$files" ctrl+a
    xdotool type --delay 12 "$1"
    press "$files" Return
    main=$(window_wait 50 "^Tavimo/2 - $1\$") || fail "not titled $1 after Save As"
}

wm_start
main_start "$database"
until [ -n "$(rows)" ]; do sleep 0.1; done
opened=$(rows)
[ "$(echo "$opened" | wc -l)" -ge 3 ] || fail "the table shows too few rows: $opened"

# Update > Add: two records, then Escape closes the dialog.
menu_pick "$main" alt+u a
dialog=$(window_wait 50 '^TAV/2 - Add Record$') || fail "no Add Record dialog"
sleep 0.3
xdotool type --delay 12 'Accordion'
press "$dialog" Return
sleep 0.3
xdotool type --delay 12 'Zither'
press "$dialog" Return
sleep 0.3
press "$dialog" Escape
window_gone 30 '^TAV/2 - Add Record$' || fail "the Add dialog stayed open"
# Change the first row's Serial #, then delete the last row.
keys ctrl+Home
menu_pick "$main" alt+u c
change=$(window_wait 50 '^TAV/2 - Change A Record$') || fail "no Change dialog"
sleep 0.3
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 12 'UNDO-1'
press "$change" Return
sleep 0.3
press "$change" Escape
window_gone 30 '^TAV/2 - Change A Record$' || fail "Escape left the Change dialog open"
keys ctrl+End
menu_pick "$main" alt+u d
question=$(window_wait 50 '^Tavimo/2$') || fail "no delete question"
press "$question" Return
window_gone 30 '^Tavimo/2$' || fail "the delete question stayed open"
save_as "$folder/plain.tav"
edited=$(rows)
[ "$edited" != "$opened" ] || fail "the edits changed no row"
import -window root "$shots/undo-edited.png"

# Four steps back: the rows as opened; then all four again.
keys ctrl+z ctrl+z ctrl+z ctrl+z
rows_are "$opened" || fail "after four Undos the table shows $(rows), not $opened"
import -window root "$shots/undo-undone.png"
keys ctrl+shift+z ctrl+shift+z ctrl+y ctrl+y
rows_are "$edited" || fail "after four Redos the table shows $(rows), not $edited"
save_as "$folder/redone.tav"
cmp "$folder/plain.tav" "$folder/redone.tav" || fail "the file saved after Undo and Redo differs"

# One Undo after the save: Quit asks; Enter saves, and the program ends.
keys ctrl+z
menu_pick "$main" alt+f q
question=$(window_wait 50 '^Tavimo/2$') || fail "no unsaved-changes question after an Undo"
import -window root "$shots/undo-quit-question.png"
press "$question" Return
program_end_wait "still running after the unsaved-changes question"
wait "$pid"
pid=
cmp -s "$folder/plain.tav" "$folder/redone.tav" && fail "Enter at the question saved nothing"

# Session two: a delete taken back leaves nothing to save.
cp "$folder/redone.tav" "$folder/before.tav"
main_start "$folder/redone.tav"
until [ -n "$(rows)" ]; do sleep 0.1; done
reopened=$(rows)
keys ctrl+Home
menu_pick "$main" alt+u d
question=$(window_wait 50 '^Tavimo/2$') || fail "no delete question"
press "$question" Return
window_gone 30 '^Tavimo/2$' || fail "the delete question stayed open"
[ "$(rows)" != "$reopened" ] || fail "the delete changed no row"
keys ctrl+z
rows_are "$reopened" || fail "Undo did not bring back the deleted row"
file_quit "$main"
cmp "$folder/before.tav" "$folder/redone.tav" || fail "the file changed without a save"
echo "PASS"
