#!/bin/sh
# The setup dialogs driven from the keyboard alone: Setup > Sort Order chooses new keys,
# Setup > Display changes the columns, Setup > Printing opens and is cancelled, Print > All
# Records > To Clipboard copies the records
# and File > Save writes them. Both settings files hold the new values after each dialog, the
# clipboard holds exactly the text of the print layout, with the records in the new order,
# and they are saved in that order too. xclip reads the clipboard. Screenshots of the dialogs land in
# the folder given as $2.
# Runs under an X server (xvfb-run -a); every wait is bounded.
# Usage: setup-dialogs.sh /path/to/tavimo [screenshot-folder]
set -u
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")

cd "$folder" || fail "no temporary folder"
database=$folder/house.tav
printf '%s\n' \
    'Lamp^A1^40.00^35^12^Jun^1990^Store^^^1^^^^^^^0^0^0^0^0' \
    'Camera^B2^125.00^90^5^Mar^1994^Shop^^^1^1 year^^^^^^0^0^0^0^0' \
    'Radio^C3^19.99^10^1^Jan^1993^^^^2^^^^^^^0^0^0^0^0' \
    'Bicycle^D4^250.00^100^15^Mar^1992^^^^1^^^^^^^0^0^0^0^0' >"$database"
# Settings lines end with line feed and carriage return. The print layout: Item at line 1
# column 1, Serial # at line 1 column 20, headings on, no lines between records.
printf '%s\n\r' "$database" '1 2 0 0 3 0 0 0 0 0 4 0 0 0' '1 0 0 0 0 0 1 1 2 3 0 1 0' \
    '1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 ' '1 20 0 0 0 0 0 0 0 0 0 0 0 0 0 ' '63 0 1 1 0 1 78' \
    '0 320 600 100 40' >"$folder/tav.cnf"
cp "$folder/tav.cnf" "$folder/house.cnf"

# Line $2 of settings file $1, without its line end.
line() {
    tr -d '\r' <"$1" | sed -n "$2p"
}

main_start "$database"

# Setup > Sort Order: the primary key moves from Item down to Cost (new), the secondary key
# stays Serial # and the tertiary key moves from Cost (new) down to Value (today).
menu_pick "$main" alt+e o
sort=$(window_wait 50 '^TAV/2 - Sort Order Setup$') || fail "no Sort Order Setup dialog"
sleep 0.3
import -window root "$shots/sort-order.png"
xdotool key --clearmodifiers Down Down Tab Tab Down
sleep 0.2
xdotool key --clearmodifiers Return
window_gone 50 '^TAV/2 - Sort Order Setup$' || fail "Sort Order Setup still open after Enter"
for f in tav.cnf house.cnf; do
    keys=$(line "$folder/$f" 3)
    [ "$keys" = "1 0 0 0 0 0 1 3 2 4 0 1 0" ] || fail "$f line 3 after Sort Order is '$keys'"
done

# Setup > Display: Item hidden (1 down to 0), Cost (new) shown at 5, Font Size Large.
menu_pick "$main" alt+e d
display=$(window_wait 50 '^TAV/2 - Display Setup$') || fail "no Display Setup dialog"
sleep 0.3
import -window root "$shots/display.png"
xdotool key --clearmodifiers Down Tab Tab Up Up Up Up Up
sleep 0.2
xdotool key --clearmodifiers Return
window_gone 50 '^TAV/2 - Display Setup$' || fail "Display Setup still open after Enter"
for f in tav.cnf house.cnf; do
    columns=$(line "$folder/$f" 2)
    [ "$columns" = "0 2 5 0 3 0 0 0 0 0 4 0 0 0" ] || fail "$f line 2 after Display is '$columns'"
    keys=$(line "$folder/$f" 3)
    [ "$keys" = "1 0 0 0 0 0 1 3 2 4 0 1 0" ] || fail "$f line 3 after Display is '$keys'"
done
sleep 0.3
import -window "$main" "$shots/table-after.png"

# Setup > Printing opens, and Cancel closes it without touching either settings file.
cp "$folder/tav.cnf" "$folder/tav.before"
menu_pick "$main" alt+e p
window_wait 50 '^TAV/2 - Print Record Setup$' >/dev/null || fail "no Print Record Setup dialog"
sleep 0.3
import -window root "$shots/print-record-setup.png"
xdotool key --clearmodifiers Escape
window_gone 50 '^TAV/2 - Print Record Setup$' || fail "Print Record Setup still open after Escape"
cmp -s "$folder/tav.cnf" "$folder/tav.before" || fail "Cancel in Print Record Setup wrote tav.cnf"

# Print > All Records > To Clipboard: its key is its own in the menu, and runs it.
menu_pick "$main" alt+p t
sleep 0.5
# Headings "Item" and "Serial #" at columns 1 and 20, the underline one longer, an empty
# line, then one line per record in the order of the new keys: Cost (new) as text.
printf '%s\n' 'Item               Serial #' '____________________________' '' \
    'Camera             B2' 'Radio              C3' 'Bicycle            D4' \
    'Lamp               A1' >"$folder/expected.txt"
tries=30
while :; do
    xclip -o -selection clipboard >"$folder/clipboard.txt" 2>/dev/null && \
        cmp -s "$folder/clipboard.txt" "$folder/expected.txt" && break
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || {
        od -c "$folder/clipboard.txt" | head -20 >&2
        fail "clipboard does not hold the records in the new order"
    }
    sleep 0.1
done

# File > Save writes the records in list order, which is the table's: Cost (new) as text.
menu_pick "$main" alt+f s
tries=50
while [ "$(cut -d^ -f1 "$database" | tr '\n' ' ')" != "Camera Radio Bicycle Lamp " ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "saved records in the order $(cut -d^ -f1 "$database" | tr '\n' ' ')"
    sleep 0.1
done

file_quit "$main"
echo "PASS"
