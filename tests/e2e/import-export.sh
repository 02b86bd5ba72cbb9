#!/bin/sh
# Keyboard only: File > Export > Comma Delimitted with a layout typed into the dialog and a
# file name typed into the file dialog; then File > New and File > Import > Comma Delimitted
# of that file with the same layout; then the same with Columns of data. The exported bytes are checked, and the imported
# records through the file that the first Save (a Save As, since the records came from an
# import) writes; the import file itself is left alone. Screenshots go to the output folder
# (default: a temporary one). Run under an X server (xvfb-run -a); every wait is bounded.
# Usage: import-export.sh /path/to/tavimo [shots folder]
set -u
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")

cd "$folder" || fail "no temporary folder"
database=$folder/house.tav
printf '%s\n' \
    'Camera^SN-1001^499.00^350.00^5^Jan^1994^^^^1^1 year^^^^^^0^0^0^0^0' \
    'Desk, oak^D1^250.00^^^^^^^^1^^^^^^^0^0^0^0^0' \
    'Bicycle^B-77^250.00^100.00^15^Mar^1992^^^^1^^^^^^^0^0^0^0^0' >"$database"
printf '%s\n\r' "$database" >"$folder/tav.cnf"
export_file=$folder/out.csv
saved=$folder/inv.tav

# Types text into window $1.
type_into() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool type --delay 15 "$2"
}

main_start "$database"

# File > Export > Comma Delimitted: Item 2, Serial # 1, Cost (new) 3; Enter presses Export.
menu_pick "$main" alt+f e c
dialog=$(window_wait 50 '^TAV/2 - Export Data Comma Delimited$') || fail "no export layout dialog"
type_into "$dialog" 2
press "$dialog" Tab
type_into "$dialog" 1
press "$dialog" Tab
type_into "$dialog" 3
sleep 0.2
import -window root "$shots/export-comma-typed.png"
# Escape closes the dialog as Cancel does; opened again, the typed layout is gone.
press "$dialog" Escape
window_gone 30 '^TAV/2 - Export Data Comma Delimited$' || fail "Escape left the layout dialog open"
[ -e "$export_file" ] && fail "Escape exported"
menu_pick "$main" alt+f e c
dialog=$(window_wait 50 '^TAV/2 - Export Data Comma Delimited$') || fail "no export layout dialog"
type_into "$dialog" 2
press "$dialog" Tab
type_into "$dialog" 1
press "$dialog" Tab
type_into "$dialog" 3
sleep 0.2
press "$dialog" Return
files=$(window_wait 50 '^Export$') || fail "no Export file dialog"
sleep 0.3
import -window root "$shots/export-file-dialog.png"
press "$files" ctrl+a
type_into "$files" "$export_file"
press "$files" Return
window_gone 50 '^Export$' || fail "the Export file dialog stayed open"
window_gone 30 '^TAV/2 - Export Data Comma Delimited$' || fail "the layout dialog stayed open"
expected=$(printf 'B-77,Bicycle,250.00\n\rSN-1001,Camera,499.00\n\rD1,Desk; oak,250.00\n\r' | od -An -c)
file_bytes_wait 50 "$export_file" "$expected" ||
    fail "export file differs: $(od -An -c <"$export_file" 2>/dev/null)"

# File > New, then File > Import > Comma Delimitted with the same layout.
menu_pick "$main" alt+f n
window_wait 50 '^Tavimo/2 - Untitled$' >/dev/null || fail "File > New did not retitle"
menu_pick "$main" alt+f i c
dialog=$(window_wait 50 '^TAV/2 - Import Data Comma Delimited$') || fail "no import layout dialog"
type_into "$dialog" 2
press "$dialog" Tab
type_into "$dialog" 1
press "$dialog" Tab
type_into "$dialog" 3
press "$dialog" Return
files=$(window_wait 50 '^Import$') || fail "no Import file dialog"
press "$files" ctrl+a
type_into "$files" "$export_file"
press "$files" Return
window_gone 50 '^Import$' || fail "the Import file dialog stayed open"
main=$(window_wait 50 "^Tavimo/2 - $export_file\$") || fail "title does not name the import file"
sleep 0.5
import -window root "$shots/after-import.png"

# File > Save goes through Save As (prefilled with the import file's name).
menu_pick "$main" alt+f s
files=$(window_wait 50 '^Save$') || fail "the first Save after the import asked for no name"
press "$files" ctrl+a
type_into "$files" "$saved"
press "$files" Return
window_wait 50 "^Tavimo/2 - $saved\$" >/dev/null || fail "not saved under the new name"
rest='^^^^^^^^^^^^^^^^^^^'
expected=$(printf '%s\n' "Bicycle^B-77^250.00$rest" "Camera^SN-1001^499.00$rest" \
    "Desk; oak^D1^250.00$rest" | od -An -c)
[ "$(od -An -c <"$saved")" = "$expected" ] || fail "imported records differ: $(cat "$saved")"
[ "$(od -An -c <"$export_file")" = "$(printf 'B-77,Bicycle,250.00\n\rSN-1001,Camera,499.00\n\rD1,Desk; oak,250.00\n\r' | od -An -c)" ] ||
    fail "the import file changed"

# The same from File > Export > Columns of data (Item at 1 width 10, Serial # at 2 width 8;
# Tab runs down the positions, then the widths) and File > Import > Columns of data (Item at
# column 1 width 10, Serial # at column 11 width 8).
columns_file=$folder/out.txt
saved2=$folder/inv2.tav
layout_columns() { # dialog, Item position, Serial # position
    type_into "$1" "$2"
    press "$1" Tab
    type_into "$1" "$3"
    xdotool key --clearmodifiers --repeat 15 Tab
    type_into "$1" 10
    press "$1" Tab
    type_into "$1" 8
    press "$1" Return
}
menu_pick "$main" alt+f e o
dialog=$(window_wait 50 '^TAV/2 - Export Data in Columnar Format$') || fail "no columnar export dialog"
layout_columns "$dialog" 1 2
files=$(window_wait 50 '^Export$') || fail "no Export file dialog (columns)"
press "$files" ctrl+a
type_into "$files" "$columns_file"
press "$files" Return
window_gone 50 '^Export$' || fail "the Export file dialog stayed open (columns)"
window_gone 50 '^TAV/2 - Export Data in Columnar Format$' || fail "the columnar export dialog stayed open"
expected=$(printf 'Bicycle   B-77    \n\rCamera    SN-1001 \n\rDesk; oak D1      \n\r' | od -An -c)
file_bytes_wait 50 "$columns_file" "$expected" ||
    fail "columnar export differs: $(od -An -c <"$columns_file" 2>/dev/null)"

menu_pick "$main" alt+f n
window_wait 50 '^Tavimo/2 - Untitled$' >/dev/null || fail "File > New did not retitle"
menu_pick "$main" alt+f i o
dialog=$(window_wait 50 '^TAV/2 - Import Data in Columnar Format$') || fail "no columnar import dialog"
layout_columns "$dialog" 1 11
files=$(window_wait 50 '^Import$') || fail "no Import file dialog (columns)"
press "$files" ctrl+a
type_into "$files" "$columns_file"
press "$files" Return
main=$(window_wait 50 "^Tavimo/2 - $columns_file\$") || fail "title does not name the columnar file"
menu_pick "$main" alt+f s
files=$(window_wait 50 '^Save$') || fail "the first Save after the columnar import asked for no name"
press "$files" ctrl+a
type_into "$files" "$saved2"
press "$files" Return
window_wait 50 "^Tavimo/2 - $saved2\$" >/dev/null || fail "not saved under the second name"
rest='^^^^^^^^^^^^^^^^^^^^'
expected=$(printf '%s\n' "Bicycle^B-77$rest" "Camera^SN-1001$rest" "Desk; oak^D1$rest" | od -An -c)
[ "$(od -An -c <"$saved2")" = "$expected" ] || fail "columnar records differ: $(cat "$saved2")"

file_quit "$main"
echo "PASS"
