#!/bin/sh
# Every dialog as a screen reader user meets it, under a real window manager (openbox) and the
# accessibility bus: each is opened from the keyboard on the sample inventory, walked with
# Tab and read through the accessibility interface (AT-SPI) by a11y-walk.py, which fails on
# a control without a name (or named only by a number), on a Tab order that skips or repeats
# a control, and on a dialog that does not open on its first control; then Escape must close
# it. Prints a table of the dialogs and the controls checked. The record table's heading is
# read as column headers, and its rows as the rows shown.
# Usage, under an X server (xvfb-run -a): accessible-dialogs.sh /path/to/tavimo
set -u
e2e_accessible=1
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
python=/usr/bin/python3
top=$(cd "$e2e_lib/../.." && pwd)

cd "$folder" || fail "no temporary folder"
cp -r "$top/examples/house.tav" "$top/examples/house.cnf" "$top/examples/house.tavx" . || fail "no sample inventory"
cp "$top/tests/data/spreadsheet/own-sheet.csv" "$folder/sheet.csv" || fail "no spreadsheet"
awk -v db="$folder/house.tav" 'BEGIN { RS = "\n\r"; ORS = "\n\r" }
    NR == 1 { print db; next } { print }' house.cnf >tav.cnf
wm_start
main_start "$folder/house.tav"
title=$(xdotool getwindowname "$main")

# The table: its heading row as column headers, its rows as list items.
headers=$("$python" "$e2e_lib/atspi.py" dump "$title" |
    awk -F '\t' '$1 == "table column header" { print $2 }' | tr '\n' '|')
[ "$headers" = "Item|Manufacturer|Serial #|Date|Quantity|Cost (new)|Value (today)|Place|Warranty|" ] ||
    fail "the heading row reads as '$headers'"
a11y_text_wait 10 "$title" 'Armchair' | grep -q 'list item' || fail "no row reads as a list item"

# A message box: its text one text object, its buttons named.
menu_pick "$main" alt+u d
box=$(window_wait 50 '^Tavimo/2$') || fail "no Delete question"
read_box=$("$python" "$e2e_lib/atspi.py" text Tavimo/2 10 | tr '\n' '|')
[ "$read_box" = "Are you sure you wish to delete the highlighted record ?|buttons: Yes No|" ] ||
    fail "the Delete question reads as '$read_box'"
press "$box" Escape
window_gone 50 '^Tavimo/2$' || fail "Escape left the Delete question open"

# The dialogs, one a line: the keys that open it (menu keys, followed by "sheet" where a file
# dialog comes first, answered with the spreadsheet), and its title; a message box stands for every one, whose
# text and buttons come from the same code. A dialog added to the program adds a line.
dialogs='alt+u a|TAV/2 - Add Record
alt+u c|TAV/2 - Change A Record
alt+u d|Tavimo/2
alt+s f|TAV/2 - Find
alt+s v|TAV/2 - Value of Assets
alt+s w|TAV/2 - Warranties Ending
alt+s k|TAV/2 - Items Lacking Proof
alt+u e|TAV/2 - Photos and Receipts: Armchair
alt+e d|TAV/2 - Display Setup
alt+e p|TAV/2 - Print Record Setup
alt+e o|TAV/2 - Sort Order Setup
alt+e v|TAV/2 - Multimedia Setup
alt+e r|TAV/2 - Report Setup
alt+f i c|TAV/2 - Import Data Comma Delimited
alt+f i o|TAV/2 - Import Data in Columnar Format
alt+f e c|TAV/2 - Export Data Comma Delimited
alt+f e o|TAV/2 - Export Data in Columnar Format
alt+f i s sheet|TAV/2 - Spreadsheet Columns
alt+h p|TAV/2 - Product Information
alt+h s|TAV/2 - Telephone Support'

table=$folder/table.txt
faults=0
checked=0
# The walk's faults go to standard error; its table to $table.
while IFS='|' read -r keys dialog; do
    case "$keys" in
    *' sheet')
        # shellcheck disable=SC2086 # the keys are words
        menu_pick "$main" ${keys% sheet}
        files=$(window_wait 50 '^Import$') || fail "no file dialog before $dialog"
        press "$files" ctrl+a
        xdotool type --delay 10 "$folder/sheet.csv"
        press "$files" Return
        ;;
    *)
        # shellcheck disable=SC2086 # the keys are words
        menu_pick "$main" $keys
        ;;
    esac
    shown=$(window_wait 50 "^$dialog\$") || fail "no dialog '$dialog' after $keys"
    xdotool windowfocus --sync "$shown" 2>/dev/null
    if ! "$python" "$e2e_lib/a11y-walk.py" "$dialog" 10 >>"$table"; then
        faults=$((faults + 1))
    fi
    checked=$((checked + 1))
    press "$shown" Escape
    window_gone 50 "^$dialog\$" || fail "Escape left '$dialog' open"
done <<EOF
$dialogs
EOF

echo "dialog                                          tab stops  controls  faults"
awk -F '\t' 'NF == 4 { printf "%-47s %6d %9d %7d\n", $1, $2, $3, $4 }' "$table"
echo "controls, in Tab order:"
awk -F '\t' 'NF == 3 { printf "  %-40s %-13s %s\n", $1, $2, $3 }' "$table"
[ "$checked" -gt 0 ] || fail "no dialog was checked"
[ "$faults" -eq 0 ] || fail "$faults of $checked dialogs are not read or walked as they should be"
file_quit "$main"
echo "OK: $checked dialogs named and walked by Tab"
