#!/bin/sh
# The sample inventory of examples/ opened at start under a real window manager (openbox):
# the title names it, Print All shows the print dialog, File > Save writes the database back byte for byte (it is in the
# program's own format and order) and its settings file keeps every line but the two that
# name the database and the window's place. The main window's picture goes to the output
# folder as main-window.png; the guide's picture is made the same way:
#   xvfb-run -a -s "-screen 0 1280x800x24" tests/e2e/sample-inventory.sh build/app/tavimo docs
# Every wait is bounded.
set -u
examples=$(realpath "$(dirname "$0")/../../examples")
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")

cd "$folder" || fail "no temporary folder"
cp -r "$examples/house.tav" "$examples/house.cnf" "$examples/house.tavx" "$examples/photos" . || fail "no sample"
# The window's place: height 600, width 1160, its lower edge 120 above the screen's.
printf '%s\n\r' "$folder/house.tav" "1 2 0 0 3 0 0 0 0 0 4 0 0 0" "1 0 0 0 0 0 1 1 2 3 0 1 0" \
    "1 1 1 0 1 0 0 0 0 0 0 0 2 0 0 " "0 20 40 0 60 0 0 0 0 0 0 0 0 0 0 " "63 2 1 1 1 1 78" \
    "0 600 1160 120 40" "Group 1 not used" "Group 2 not used" "Group 3 not used" \
    "Group 4 not used" "Group 5 not used" "" "*" "xdg-open" "" "" "" "" "" "" >tav.cnf

wm_start
main_start "$folder/house.tav"
# File > Open is how a user reaches the sample, and it reads the sample's own settings (its
# columns and group names); start-up reads only tav.cnf.
menu_pick "$main" alt+f o
files=$(window_wait 50 '^Open$') || fail "no Open file dialog"
press "$files" ctrl+a
xdotool type --delay 10 "$folder/house.tav"
press "$files" Return
window_gone 50 '^Open$' || fail "the Open file dialog stayed open"
sleep 1
import -frame -window "$main" "$shots/main-window.png" || fail "no picture of the main window"

# The sample prints to "Printer": Print All shows the desktop's print dialog, whose Cancel
# prints nothing, rather than failing on a parallel port.
menu_pick "$main" alt+p a
dialog=$(window_wait 100 '^Print$') || fail "Print All on the sample showed no print dialog"
press "$dialog" Escape
window_gone 50 '^Print$' || fail "Escape left the print dialog open"

menu_pick "$main" alt+f s
# Save writes the database and then both settings files; wait for the last of them.
tries=50
until [ "$(sed -n 1p tav.cnf | tr -d '\r')" = "$folder/house.tav" ] && [ -s house.cnf ] &&
    head -c 1 house.cnf | grep -q /; do
    [ "$tries" -gt 0 ] || fail "File > Save did not write the settings files"
    sleep 0.1
    tries=$((tries - 1))
done
cmp house.tav "$examples/house.tav" || fail "the saved sample differs from examples/house.tav"
# Line 1 names the database and line 7 the window's place; every other line is kept.
keep() { awk 'BEGIN { RS = "\n\r" } NR != 1 && NR != 7 { printf "%s|", $0 }' "$1"; }
[ "$(keep house.cnf)" = "$(keep "$examples/house.cnf")" ] ||
    fail "the saved settings differ: $(keep house.cnf)"
[ "$(sed -n 1p house.cnf | tr -d '\r')" = "$folder/house.tav" ] || fail "line 1 of house.cnf"
file_quit "$main"
echo "PASS: $shots/main-window.png"
