#!/bin/sh
# A newcomer's first two sessions with the real program, through the menus, the tool bar and
# the dialogs only (xdotool keys and clicks) under a real window manager (openbox):
#   1. start in an empty folder, answer the greeting, add three records, File > Save As,
#      File > Quit;
#   2. start again (the database reopens), Find, Change, Delete, Setup > Sort Order,
#      Setup > Display, Setup > Photo Viewing and the tool bar's photo button (the viewer is
#      the test's own script, which writes down its arguments), Setup > Printing (COM1),
#      both exports, an import of one of them, Print > All Records to COM1, which is a
#      pseudo-terminal here, one record to the clipboard, and File > Quit through the
#      unsaved-changes prompt into Save As.
# Every file written is compared byte for byte with a fixture in the data folder (in the
# fixtures @FOLDER@ stands for the run's folder, @DB@ for the database named on line 1 and
# @PLACE@ for the window's placement line, which only has to be five numbers); every message
# box's text is read through the accessibility interface (AT-SPI).
# COM1 is /dev/ttyS0 to the program, and the program runs in a mount namespace of its own
# (unshare) in which a pseudo-terminal is bound over /dev/ttyS0; nothing else changes.
# Usage, under an X server (xvfb-run -a): newcomer.sh /path/to/tavimo data-folder [shots]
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
atspi() { "$python" "$here/atspi.py" "$@"; }
capture=
bus=
newcomer_cleanup() {
    if [ -n "$capture" ]; then kill "$capture" 2>/dev/null || true; fi
    if [ -n "$bus" ]; then kill "$bus" 2>/dev/null || true; fi
    e2e_cleanup
}
trap newcomer_cleanup EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

cd "$folder" || fail "no temporary folder"
mkdir photos
cp "$here/../../examples/photos/camera.jpg" photos/ || fail "no sample photo"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s/viewer-args"\n' "$folder" >viewer.sh
chmod +x viewer.sh

# Waits up to $1 tenths of a second until command $2... succeeds.
until_true() {
    tries=$1
    shift
    until "$@"; do
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
        tries=$((tries - 1))
    done
}
# Waits up to 5 s until window $1 has the keyboard.
active_wait() {
    until_true 50 sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $1 ]" ||
        fail "window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) never got the keyboard"
}
# Waits up to 10 s until the main window's table shows $1 rows.
rows_wait() {
    atspi count "$(xdotool getwindowname "$main")" "list item" "$1" 10 >/dev/null ||
        fail "the table does not show $1 rows"
}
# Types text $2 into window $1.
type_into() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool type --delay 12 "$2"
}
# Presses key $1 $2 times.
repeat() {
    [ "$2" -eq 0 ] || xdotool key --clearmodifiers --delay 15 --repeat "$2" "$1"
}
# Checks the box titled $1: its texts must be the lines of $2, then "buttons:" and $3.
box_check() {
    seen=$(atspi text "$1" 10) || fail "no texts read from the box '$1'"
    expected=$(printf '%s\nbuttons: %s' "$2" "$3")
    [ "$seen" = "$expected" ] || fail "box '$1' reads '$seen', not '$expected'"
}
# The fixture $1 with the run's folder, database ($2) and placement line ($3) put in.
fixture() {
    sed -e "s|@FOLDER@|$folder|g" -e "s|@DB@|$2|g" -e "s|@PLACE@|$3|" "$data/$1"
}
# Fails unless settings file $1 is fixture $2 for database $3; its placement line 7 may be
# any five numbers.
settings_check() {
    place=$(awk 'BEGIN { RS = "\n\r" } NR == 7' "$1")
    echo "$place" | grep -Eq '^-?[0-9]+( -?[0-9]+){4}$' || fail "$1: placement line '$place'"
    fixture "$2" "$3" "$place" | cmp - "$1" || fail "$1 differs from $2: $(od -c "$1" | head -20)"
}
# Fails unless file $1 is fixture $2 byte for byte.
bytes_check() {
    cmp "$data/$2" "$1" || fail "$1 differs from $2: $(od -c "$1" | head -20)"
}
# Clicks the middle of the object of role $2 and name $3 in window $1 (found through AT-SPI).
click_named() {
    at=$(atspi where "$1" "$2" "$3" 10) || fail "no $2 '$3' in '$1'"
    # shellcheck disable=SC2086 # "X Y"
    xdotool mousemove $at click 1
}
# Runs the Add dialog's fields for one record: Item, Serial #, Cost, Value, day, month (1 to
# 12), year, Place, Warranty, Manufacturer, Ins Policy #, Ins Company, Description, Photo,
# and whether it is in group 1; then presses Add (Enter).
record_add() {
    type_into "$dialog" "$1"
    xdotool key Tab && type_into "$dialog" "$2"
    xdotool key Tab && type_into "$dialog" "$3"
    xdotool key Tab && type_into "$dialog" "$4"
    # Day, Month and Year spins show today; they stop at their first and last values.
    xdotool key Tab && repeat Down 31 && repeat Up $(($5 - 1))
    xdotool key Tab && repeat Down 12 && repeat Up $(($6 - 1))
    xdotool key Tab && repeat Down 60 && repeat Up $(($7 - 1980))
    xdotool key Tab && type_into "$dialog" "$8"
    xdotool key Tab Tab Tab Tab # Street, City State Zip, Quantity (1), Warranty
    type_into "$dialog" "$9"
    shift 9
    xdotool key Tab && type_into "$dialog" "$1"
    xdotool key Tab && type_into "$dialog" "$2"
    xdotool key Tab && type_into "$dialog" "$3"
    xdotool key Tab && type_into "$dialog" "$4"
    xdotool key Tab && type_into "$dialog" "$5"
    if [ "$6" = 1 ]; then xdotool key Tab Tab Tab space shift+Tab shift+Tab shift+Tab; fi
    xdotool key Return
}

unsaved="Your Tavimo/2 database has been modified and it hasn't been saved.  If you wish to \
save it press the ENTER key, otherwise press the cancel key"

# ---- Session 1: the first start in an empty folder, under openbox, which is started first:
# the X server resets whenever its last client leaves, and a client that connects meanwhile
# (openbox after a short-lived one) is refused. Each wait is bounded.
openbox --sm-disable >"$folder/openbox.log" 2>&1 &
wm=$!
until_true 200 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
    fail "openbox did not start: $(cat "$folder/openbox.log")"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
program_start "$program"
greeting=$(window_wait 150 '^Tavimo/2$') || fail "no greeting"
box_check Tavimo/2 \
    "Thank-you for trying out Tavimo/2, please see HELP for program information." OK
press "$greeting" Return
main=$(window_wait 150 '^Tavimo/2 - Untitled$') || fail "no untitled main window"
active_wait "$main"

# Update > Add a record: three records, then Escape closes the dialog.
menu_pick "$main" alt+u a
dialog=$(window_wait 50 '^TAV/2 - Add Record$') || fail "no Add Record dialog"
active_wait "$dialog"
record_add Camera X1 125.00 90 5 3 1994 Shop "1 year" Fujifilm P-100 Mutual \
    "Mirrorless, spare battery" camera.jpg 1
rows_wait 1
record_add Lamp L-2 12.50 10 1 1 2001 Shop "1 year" Acme P-100 Mutual "" "" 0
rows_wait 2
record_add Bicycle B-77 250.00 100.00 15 3 1992 "Cycle shop" "" Trek "" "" Hybrid "" 0
rows_wait 3
import -window root "$shots/newcomer-add.png"
press "$dialog" Escape
window_gone 30 '^TAV/2 - Add Record$' || fail "the Add dialog stayed open"

# File > Save As: the file dialog takes the name.
menu_pick "$main" alt+f a
files=$(window_wait 50 '^Save$') || fail "no Save As file dialog"
press "$files" ctrl+a
type_into "$files" "$folder/house.tav"
press "$files" Return
main=$(window_wait 50 "^Tavimo/2 - $folder/house.tav\$") || fail "not titled after Save As"
until_true 50 test -s house.cnf || fail "no house.cnf after Save As"
bytes_check house.tav newcomer-house.tav
file_quit "$main"
settings_check house.cnf newcomer-first.cnf "$folder/house.tav"
settings_check tav.cnf newcomer-first.cnf "$folder/house.tav"

# ---- Session 2: COM1 is a pseudo-terminal in the program's own mount namespace.
"$python" "$here/pty-capture.py" "$folder/pty-name" "$folder/printed" 2>"$folder/pty.log" &
capture=$!
until_true 50 test -s pty-name || fail "no pseudo-terminal: $(cat pty.log)"
if [ "$(id -u)" -eq 0 ]; then isolate="unshare --mount"; else isolate="unshare --user --map-root-user --mount"; fi
# shellcheck disable=SC2016,SC2086 # expanded by the inner shell
$isolate sh -c 'mount --bind "$0" /dev/ttyS0' "$(cat pty-name)" ||
    fail "no mount namespace of its own with the pseudo-terminal over /dev/ttyS0 ($isolate)"
# shellcheck disable=SC2016,SC2086 # expanded by the inner shell
$isolate sh -c 'mount --bind "$0" /dev/ttyS0 && exec "$1"' "$(cat pty-name)" "$program" \
    >"$log" 2>&1 &
pid=$!
main=$(window_wait 150 "^Tavimo/2 - $folder/house.tav\$") || fail "the database did not reopen"
rows_wait 3
active_wait "$main"
import -window root "$shots/newcomer-reopened.png"

# Search > Find "lamp" from the first row finds the Lamp, the last row.
menu_pick "$main" alt+s f
find=$(window_wait 50 '^TAV/2 - Find$') || fail "no Find dialog"
type_into "$find" lamp
press "$find" Return
window_gone 30 '^TAV/2 - Find$' || fail "the Find dialog stayed open"

# Update > Change: its Value (today) becomes 8.75; Enter presses Change, Escape closes.
menu_pick "$main" alt+u c
change=$(window_wait 50 '^TAV/2 - Change A Record$') || fail "no Change dialog"
active_wait "$change"
xdotool key Tab Tab Tab ctrl+a
type_into "$change" 8.75
press "$change" Return
press "$change" Escape
window_gone 30 '^TAV/2 - Change A Record$' || fail "the Change dialog stayed open"

# Home to the Bicycle, Update > Delete; the question is read, Enter answers Yes.
press "$main" Home
menu_pick "$main" alt+u d
question=$(window_wait 50 '^Tavimo/2$') || fail "no delete question"
box_check Tavimo/2 "Are you sure you wish to delete the highlighted record ?" "Yes No"
press "$question" Return
window_gone 30 '^Tavimo/2$' || fail "the delete question stayed open"
rows_wait 2

# Setup > Sort Order: primary Manufacturer (eight down from Item), secondary Item.
menu_pick "$main" alt+e o
sort=$(window_wait 50 '^TAV/2 - Sort Order Setup$') || fail "no Sort Order dialog"
active_wait "$sort"
repeat Down 8
xdotool key Tab Up
import -window root "$shots/newcomer-sort-order.png"
press "$sort" Return
window_gone 30 '^TAV/2 - Sort Order Setup$' || fail "the Sort Order dialog stayed open"

# Setup > Display: Cost (new) at position 5, group 1 named Cameras.
menu_pick "$main" alt+e d
display=$(window_wait 50 '^TAV/2 - Display Setup$') || fail "no Display Setup dialog"
active_wait "$display"
xdotool key Tab Tab && repeat Up 5
repeat Tab 12
xdotool key ctrl+a && type_into "$display" Cameras
import -window root "$shots/newcomer-display.png"
press "$display" Return
window_gone 30 '^TAV/2 - Display Setup$' || fail "the Display Setup dialog stayed open"

# Setup > Photo Viewing: the photo folder and the test's viewer as the program for "*".
menu_pick "$main" alt+e v
media=$(window_wait 50 '^TAV/2 - Multimedia Setup$') || fail "no Multimedia Setup dialog"
active_wait "$media"
xdotool key ctrl+a && type_into "$media" "$folder/photos"
xdotool key Tab Tab ctrl+a && type_into "$media" "$folder/viewer.sh"
xdotool key Tab Tab
import -window root "$shots/newcomer-photo-viewing.png"
press "$media" Return
window_gone 30 '^TAV/2 - Multimedia Setup$' || fail "the Multimedia Setup dialog stayed open"

# The Camera is the last row (Fujifilm after Acme); the tool bar's eye shows its photo.
press "$main" End
# The ninth of the tool bar's thirteen buttons, the main window's ninth push button.
click_named "$(xdotool getwindowname "$main")" "push button" "#9"
until_true 50 test -s viewer-args || fail "the viewer was not started"
printf '%s\n' "$folder/photos/camera.jpg" | cmp - viewer-args || fail "viewer got: $(cat viewer-args)"

# Setup > Printing: COM1, Accept.
menu_pick "$main" alt+e p
printing=$(window_wait 50 '^TAV/2 - Print Record Setup$') || fail "no Print Record Setup dialog"
active_wait "$printing"
click_named "TAV/2 - Print Record Setup" "radio button" COM1
import -window root "$shots/newcomer-printing.png"
press "$printing" Return
window_gone 30 '^TAV/2 - Print Record Setup$' || fail "the Print Record Setup dialog stayed open"
settings_check house.cnf newcomer-final.cnf "$folder/house.tav"

# File > Export > Comma Delimitted: Item, Serial #, Cost (new), Value (today) at 1 to 4.
menu_pick "$main" alt+f e c
layout=$(window_wait 50 '^TAV/2 - Export Data Comma Delimited$') || fail "no comma export dialog"
active_wait "$layout"
for n in 1 2 3 4; do type_into "$layout" $n && xdotool key Tab; done
press "$layout" Return
files=$(window_wait 50 '^Export$') || fail "no Export file dialog"
press "$files" ctrl+a
type_into "$files" "$folder/out.csv"
press "$files" Return
window_gone 50 '^TAV/2 - Export Data Comma Delimited$' || fail "the comma export stayed open"
until_true 50 test -s out.csv || fail "no comma export"
bytes_check out.csv newcomer-out.csv

# File > Export > Columns of data: Item at 1 width 10, Serial # at 2 width 6 (Tab runs down
# the sixteen places, then the widths).
menu_pick "$main" alt+f e o
layout=$(window_wait 50 '^TAV/2 - Export Data in Columnar Format$') || fail "no columnar export dialog"
active_wait "$layout"
type_into "$layout" 1 && xdotool key Tab && type_into "$layout" 2
repeat Tab 15
type_into "$layout" 10 && xdotool key Tab && type_into "$layout" 6
press "$layout" Return
files=$(window_wait 50 '^Export$') || fail "no Export file dialog (columns)"
press "$files" ctrl+a
type_into "$files" "$folder/out.txt"
press "$files" Return
window_gone 50 '^TAV/2 - Export Data in Columnar Format$' || fail "the columnar export stayed open"
until_true 50 test -s out.txt || fail "no columnar export"
bytes_check out.txt newcomer-out.txt

# File > Import > Comma Delimitted of the comma export, with the same layout.
menu_pick "$main" alt+f i c
layout=$(window_wait 50 '^TAV/2 - Import Data Comma Delimited$') || fail "no comma import dialog"
active_wait "$layout"
for n in 1 2 3 4; do type_into "$layout" $n && xdotool key Tab; done
press "$layout" Return
# The changes are not saved yet, so the import asks first; the Cancel button (Tab, Space)
# goes on without saving them, and they stay unsaved.
prompt=$(window_wait 50 '^Tavimo/2$') || fail "no unsaved-changes prompt before the import"
box_check Tavimo/2 "$unsaved" "Enter Cancel"
press "$prompt" Tab space
files=$(window_wait 50 '^Import$') || fail "no Import file dialog"
press "$files" ctrl+a
type_into "$files" "$folder/out.csv"
press "$files" Return
main=$(window_wait 50 "^Tavimo/2 - $folder/out.csv\$") || fail "the title does not name the import"
rows_wait 2
import -window root "$shots/newcomer-imported.png"
bytes_check out.csv newcomer-out.csv

# Print > All Records goes to COM1, the pseudo-terminal.
menu_pick "$main" alt+p a
expected=$(wc -c <"$data/newcomer-print.bin")
until_true 100 test "$(wc -c <printed)" -ge "$expected" || fail "printed only $(wc -c <printed) bytes"
bytes_check printed newcomer-print.bin

# Home, then Print > Individual Record > To Clipboard (the fourth item); xclip reads it.
press "$main" Home
menu_pick "$main" alt+p Down Down Down Return
until_true 50 sh -c 'xclip -selection clipboard -o >clipboard 2>/dev/null && test -s clipboard' ||
    fail "nothing on the clipboard"
bytes_check clipboard newcomer-clipboard.txt

# File > Quit: the unsaved-changes prompt is read; Enter saves, through Save As since the
# records came from an import.
menu_pick "$main" alt+f q
prompt=$(window_wait 50 '^Tavimo/2$') || fail "no unsaved-changes prompt"
box_check Tavimo/2 "$unsaved" "Enter Cancel"
press "$prompt" Return
files=$(window_wait 50 '^Save$') || fail "no Save As after the prompt"
press "$files" ctrl+a
type_into "$files" "$folder/final.tav"
press "$files" Return
program_end_wait "still running after the save at quit"
wait "$pid"
rc=$?
pid=
[ "$rc" -eq 0 ] || fail "exit code $rc"
bytes_check final.tav newcomer-final.tav
settings_check final.cnf newcomer-final.cnf "$folder/final.tav"
settings_check tav.cnf newcomer-final.cnf "$folder/final.tav"
settings_check house.cnf newcomer-final.cnf "$folder/house.tav"
bytes_check house.tav newcomer-house.tav
echo "PASS"
