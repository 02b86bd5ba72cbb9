#!/bin/sh
# Keyboard only, on a database opened at start: Search > Find "sony" (the Radio), Find Next
# (the Television), Update > Change its Value (today), the Up key to the Radio, Update >
# Delete (Yes is the default), File > Save. The saved file must equal the expected one byte
# for byte: the changed field alone differs, the other fields keep their bytes.
# Runs under an X server (xvfb-run -a); every wait is bounded.
# Usage: find-change-delete.sh /path/to/tavimo data-folder [shots folder]
set -u
data=$(realpath "$2")
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${3:-}")

cd "$folder" || fail "no temporary folder"
database=$folder/house.tav
cp "$data/find-change-delete.tav" "$database"
printf '%s\n\r' "$database" >"$folder/tav.cnf"

main_start "$database"
sleep 0.5

# Search > Find: the string, Enter.
menu_pick "$main" alt+s f
find=$(window_wait 50 '^TAV/2 - Find$') || fail "no Find dialog"
xdotool type --delay 20 'sony'
press "$find" Return
window_gone 30 '^TAV/2 - Find$' || fail "the Find dialog stayed open"
sleep 0.3
# Search > Find Next.
menu_pick "$main" alt+s n
sleep 0.3
xdotool search --onlyvisible --name '^Tavimo/2$' >/dev/null 2>&1 && fail "a not-found message"

# Update > Change: the Value (today) is the fourth field; Enter presses Change, Escape closes.
menu_pick "$main" alt+u c
change=$(window_wait 50 '^TAV/2 - Change A Record$') || fail "no Change dialog"
sleep 0.3
import -window root "$shots/change-found-record.png"
xdotool key --clearmodifiers Tab Tab Tab ctrl+a
xdotool type --delay 20 '375.50'
press "$change" Return
sleep 0.3
press "$change" Escape
window_gone 30 '^TAV/2 - Change A Record$' || fail "Escape left the Change dialog open"

# Up to the Radio, Update > Delete, Enter answers the question with its default, Yes.
press "$main" Up
menu_pick "$main" alt+u d
question=$(window_wait 50 '^Tavimo/2$') || fail "no delete question"
sleep 0.3
import -window root "$shots/delete-question.png"
press "$question" Return
window_gone 30 '^Tavimo/2$' || fail "the delete question stayed open"

# File > Save.
menu_pick "$main" alt+f s
sleep 0.5
xdotool search --onlyvisible --name '^Tavimo/2$' >/dev/null 2>&1 && fail "a message after Save"
import -window root "$shots/after-save.png"
file_quit "$main"
cmp "$database" "$data/find-change-delete-saved.tav" || {
    diff "$database" "$data/find-change-delete-saved.tav" >&2
    fail "the saved file differs"
}
echo "PASS"
