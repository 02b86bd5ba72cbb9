#!/bin/sh
# Keyboard only, under a real window manager (openbox), on a database opened at start with no
# window placement stored: the main window opens roomy and wholly on the screen, and so does
# the help window (F1). Each command's keys reach it: the dialog it opens, the question it
# asks, the message it gives or the file it writes. At the unsaved-changes question of Quit,
# Escape and the question's close box (Alt+F4 under openbox) go back to the program with the
# records and the file as they were.
# Usage, under an X server (xvfb-run -a): keys.sh /path/to/tavimo data-folder [shots folder]
set -u
data=$(realpath "$2")
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${3:-}")

cd "$folder" || fail "no temporary folder"
database=$folder/house.tav
cp "$data/find-change-delete.tav" "$database"
printf '%s\n\r' "$database" >"$folder/tav.cnf"
title="Tavimo/2 - $database"

# Presses key $1 in the main window; waits for a window titled $2 (a pattern), saying $3 when
# none comes, and leaves it with Escape.
opens() {
    press "$main" "$1"
    opened=$(window_wait 50 "$2") || fail "$1 opened no window: $3"
    sleep 0.3
    press "$opened" Escape
    window_gone 30 "$2" || fail "Escape left the window of $1 open"
    sleep 0.2
}
# Fails unless the program still runs with its main window titled as before.
still_running() {
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $1"
    window_wait 20 "^$title\$" >/dev/null || fail "no main window: $1"
}

wm_start
main_start "$database"
sleep 0.5

# The first window: large enough for the columns, on the screen, frame and all.
frame_on_screen "$main"
set -- $(wm_frame "$main")
[ $(($3 - $1)) -ge 800 ] && [ $(($4 - $2)) -ge 500 ] ||
    fail "the first window is only $(($3 - $1)) by $(($4 - $2))"
import -window root "$shots/keys-first-window.png"

# F1: the help window, wholly on the screen.
press "$main" F1
help=$(window_wait 50 '^Tavimo/2$') || fail "F1 opened no help"
sleep 0.5
frame_on_screen "$help"
import -window root "$shots/keys-help.png"
press "$help" Escape
window_gone 30 '^Tavimo/2$' || fail "the help window stayed"
sleep 0.3

# The file dialogs, the Find dialog, Add (two keys), Change, the delete question.
opens ctrl+o '^Open$' "Open"
opens ctrl+shift+s '^Save$' "Save As"
opens Insert '^TAV/2 - Add Record$' "Add"
opens ctrl+shift+n '^TAV/2 - Add Record$' "Add"
opens Delete '^Tavimo/2$' "the delete question"
cmp -s "$database" "$data/find-change-delete.tav" || fail "Escape at the delete question deleted"
# Print > All Records goes to the configured port, here one that cannot be opened.
opens ctrl+p '^(Print|Tavimo/2)$' "Print All Records"
# The menu items of the tool bar's value of assets and photo.
menu_pick "$main" alt+s v
totals=$(window_wait 50 '^TAV/2 - Value of Assets$') || fail "Search > Value of assets"
press "$totals" Escape
window_gone 30 '^TAV/2 - Value of Assets$' || fail "the totals stayed"

# Find "sony" (the Radio), F3 to the Television and F3 once more: not found, said in a box.
press "$main" ctrl+f
find=$(window_wait 50 '^TAV/2 - Find$') || fail "Ctrl+F opened no Find dialog"
sleep 0.3
xdotool type --delay 20 'sony'
press "$find" Return
window_gone 30 '^TAV/2 - Find$' || fail "the Find dialog stayed open"
sleep 0.3
press "$main" F3
sleep 0.5
window_wait 3 '^Tavimo/2$' >/dev/null && fail "F3 did not find the Television"
opens F3 '^Tavimo/2$' "Find Next past the last match"
press "$main" shift+F3
sleep 0.5
window_wait 3 '^Tavimo/2$' >/dev/null && fail "Shift+F3 did not find the Radio"

# Ctrl+S writes the changed records; Change the Radio's serial number first.
menu_pick "$main" alt+u c
change=$(window_wait 50 '^TAV/2 - Change A Record$') || fail "no Change dialog"
sleep 0.3
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 12 'KEYS-1'
press "$change" Return
sleep 0.3
press "$change" Escape
window_gone 30 '^TAV/2 - Change A Record$' || fail "the Change dialog stayed"
press "$main" ctrl+s
tries=50
until grep -q 'KEYS-1' "$database"; do
    [ "$tries" -gt 0 ] || fail "Ctrl+S wrote nothing"
    sleep 0.1
    tries=$((tries - 1))
done
cp "$database" "$folder/saved.tav"

# An unsaved record, then Quit: Escape and the close box go back, changing nothing.
press "$main" Insert
add=$(window_wait 50 '^TAV/2 - Add Record$') || fail "no Add dialog"
sleep 0.3
xdotool type --delay 12 'Zither'
press "$add" Return
sleep 0.3
press "$add" Escape
window_gone 30 '^TAV/2 - Add Record$' || fail "the Add dialog stayed"
for leave in Escape alt+F4; do
    press "$main" ctrl+q
    question=$(window_wait 50 '^Tavimo/2$') || fail "Ctrl+Q asked nothing"
    sleep 0.3
    [ "$leave" = Escape ] && import -window root "$shots/keys-quit-question.png"
    press "$question" "$leave"
    window_gone 30 '^Tavimo/2$' || fail "$leave left the question open"
    sleep 0.5
    still_running "after $leave at the unsaved-changes question"
    cmp -s "$database" "$folder/saved.tav" || fail "$leave at the question saved"
done
# The record is still there: Enter at the question saves it.
press "$main" ctrl+q
question=$(window_wait 50 '^Tavimo/2$') || fail "Ctrl+Q asked nothing"
press "$question" Return
program_end_wait "still running after Enter at the unsaved-changes question"
wait "$pid"
pid=
grep -q 'Zither' "$database" || fail "the record added before Escape was lost"

# Ctrl+N empties the window, and Ctrl+Q then quits without a question.
main_start "$database"
sleep 0.5
press "$main" ctrl+n
window_wait 50 '^Tavimo/2 - Untitled$' >/dev/null || fail "Ctrl+N made no new database"
press "$main" ctrl+q
program_end_wait "still running after Ctrl+Q"
wait "$pid"
rc=$?
pid=
[ "$rc" -eq 0 ] || fail "exit code $rc"
echo "PASS"
