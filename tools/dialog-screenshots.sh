#!/bin/sh
# Pictures of every dialog a user can reach and of a message box of each kind (information,
# warning, each set of question buttons), taken from the real program on the sample inventory
# under a real window manager (openbox) on a virtual X server, each with its window frame, and
# a contact sheet of them all side by side:
#   sh tools/dialog-screenshots.sh [program] [pictures folder] [contact sheet]
# (defaults: build/app/tavimo, build/e2e-shots/dialogs, docs/dialogs.png). Needs the packages
# of tools/packages.txt (xvfb, openbox, xdotool, imagemagick, at-spi2-core, python3-pyatspi).
# The program is driven from the keyboard, and the tool bar and the photo's Find button through
# the accessibility interface; every wait for a window is bounded. The print progress windows
# show only for jobs longer than a second and are not pictured.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${TAVIMO_SHOTS_X:-}" ]; then
    TAVIMO_SHOTS_X=1 exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" "$0" "$@"
fi
set -- "${1:-$top/build/app/tavimo}" "${2:-$top/build/e2e-shots/dialogs}" \
    "${3:-$top/docs/dialogs.png}"
sheet=$(realpath -m "$3")
e2e_accessible=1
# shellcheck source-path=SCRIPTDIR/.. source=tests/e2e/lib.sh
. "$top/tests/e2e/lib.sh"
shots=$(shots_folder "$2")
rm -f "$shots"/*.png
atspi() { /usr/bin/python3 "$top/tests/e2e/atspi.py" "$@"; }
examples=$top/examples
n=0

# Waits for a window titled $1 (a whole-title pattern), lets it paint, and takes its picture
# with its frame as the next numbered picture, named $2. Sets $shown to the window.
shot() {
    shown=$(window_wait 100 "$1") || fail "no window titled '$1'"
    sleep 0.7
    n=$((n + 1))
    import -frame -window "$shown" "$shots/$(printf %02d $n) $2.png" || fail "no picture of $2"
}

# The dialog titled $1 (pattern) has closed.
closed() {
    window_gone 50 "$1" || fail "'$1' stayed open"
}

# 1. The first start, in an empty folder: the greeting.
mkdir "$folder/first" || fail "no folder"
cd "$folder/first" || fail "no folder"
wm_start
program_start "$program"
shot '^Tavimo/2$' "Greeting"
press "$shown" Return
main=$(window_wait 150 '^Tavimo/2 - Untitled$') || fail "no main window"
file_quit "$main"

# 2. The sample inventory, opened at start; Printer (port 8) is the printer port, so that
# printing shows the print dialog.
cd "$folder" || fail "no temporary folder"
cp -r "$examples/house.tav" "$examples/house.cnf" "$examples/house.tavx" "$examples/photos" . || fail "no sample"
awk -v db="$folder/house.tav" 'BEGIN { RS = "\n\r"; ORS = "\n\r" }
    NR == 1 { print db; next }
    NR == 6 { $3 = 8; print; next }
    NR == 7 { print "0 600 1000 120 40"; next }
    { print }' "$examples/house.cnf" >tav.cnf
main_start "$folder/house.tav"
sleep 1
n=$((n + 1))
import -frame -window "$main" "$shots/$(printf %02d $n) Main window.png" || fail "no main window"

# Each menu item that opens a dialog: its keys, the dialog's title, its picture's name, and
# the key that closes it (Escape, or Alt+F4, the window's close box).
dialog() {
    keys=$1 title=$2 name=$3 close=$4
    # shellcheck disable=SC2086 # the keys are words
    menu_pick "$main" $keys
    shot "^$title\$" "$name"
    press "$shown" "$close"
    closed "^$title\$"
}
dialog "alt+u a" "TAV/2 - Add Record" "Add Record" Escape
dialog "alt+u c" "TAV/2 - Change A Record" "Change A Record" Escape
dialog "alt+u d" "Tavimo/2" "Delete question" Escape
dialog "alt+s f" "TAV/2 - Find" "Find" Escape
dialog "alt+e d" "TAV/2 - Display Setup" "Display Setup" Escape
dialog "alt+e p" "TAV/2 - Print Record Setup" "Print Record Setup" Escape
dialog "alt+e o" "TAV/2 - Sort Order Setup" "Sort Order Setup" Escape
dialog "alt+e v" "TAV/2 - Multimedia Setup" "Multimedia Setup" Escape
dialog "alt+f i c" "TAV/2 - Import Data Comma Delimited" "Import Comma Delimited" alt+F4
dialog "alt+f i o" "TAV/2 - Import Data in Columnar Format" "Import Columnar" alt+F4
dialog "alt+f e c" "TAV/2 - Export Data Comma Delimited" "Export Comma Delimited" alt+F4
dialog "alt+f e o" "TAV/2 - Export Data in Columnar Format" "Export Columnar" alt+F4
dialog "alt+f i s" "Import" "Import Spreadsheet file dialog" Escape
dialog "alt+f o" "Open" "Open file dialog" Escape
dialog "alt+p a" "Print" "Print dialog" Escape
dialog "alt+p r" "Insurance Report" "Insurance Report file dialog" Escape
dialog "alt+h p" "TAV/2 - Product Information" "Product Information" Escape
dialog "alt+h s" "TAV/2 - Telephone Support" "Telephone Support" Escape
dialog "alt+h i" "Tavimo/2" "Help window" alt+F4

# The photo's Find button in the Add dialog: the file dialog that picks a photo.
menu_pick "$main" alt+u a
add=$(window_wait 50 '^TAV/2 - Add Record$') || fail "no Add dialog"
at=$(atspi where "TAV/2 - Add Record" "push button" "Find" 10) || fail "no Find button"
# shellcheck disable=SC2086 # "X Y"
xdotool mousemove $at click 1
shot '^Select MultiMedia files/objects$' "Photo file dialog"
press "$shown" Escape
closed '^Select MultiMedia files/objects$'
press "$add" Escape
closed '^TAV/2 - Add Record$'

# A search that finds nothing says so.
menu_pick "$main" alt+s f
find=$(window_wait 50 '^TAV/2 - Find$') || fail "no Find dialog"
press "$find" ctrl+a
xdotool type --delay 10 "no such thing"
press "$find" Return
shot '^Tavimo/2$' "Search not found"
press "$shown" Return
closed '^Tavimo/2$'

# The value of assets from its tool bar button.
at=$(atspi where "$(xdotool getwindowname "$main")" "push button" "Value of assets" 10) ||
    fail "no tool bar button named Value of assets"
# shellcheck disable=SC2086 # "X Y"
xdotool mousemove $at click 1
shot '^TAV/2 - Value of Assets$' "Value of Assets"
press "$shown" Escape
closed '^TAV/2 - Value of Assets$'

# Save As onto the file itself asks before overwriting it.
menu_pick "$main" alt+f a
files=$(window_wait 50 '^Save$') || fail "no Save As file dialog"
sleep 0.7
n=$((n + 1))
import -frame -window "$files" "$shots/$(printf %02d $n) Save As file dialog.png"
press "$files" ctrl+a
xdotool type --delay 10 "$folder/house.tav"
press "$files" Return
shot '^Tavimo/2$' "Overwrite question"
press "$shown" Escape
closed '^Tavimo/2$'

# A change, then File > Open: the unsaved-changes question, and a file that is not there.
menu_pick "$main" alt+u d
box=$(window_wait 50 '^Tavimo/2$') || fail "no delete question"
press "$box" Return
closed '^Tavimo/2$'
menu_pick "$main" alt+f o
shot '^Tavimo/2$' "Unsaved changes question"
# Its Cancel button (Tab, Space) throws the changes away; Escape would go back.
press "$shown" Tab space
files=$(window_wait 50 '^Open$') || fail "no Open file dialog"
press "$files" ctrl+a
xdotool type --delay 10 "$folder/no such folder/house.tav"
press "$files" Return
shot '^Tavimo/2$' "Warning"
press "$shown" Return
closed '^Tavimo/2$'
# Quit; Cancel to a question about the changes throws them away.
main=$(window_wait 50 '^Tavimo/2 - .*') || fail "no main window"
menu_pick "$main" alt+f q
if box=$(window_wait 30 '^Tavimo/2$'); then press "$box" Tab space; fi
program_end_wait "still running after File > Quit"
pid= # the lib's clean-up has nothing left to end

# The contact sheet: every dialog and box at three quarters size with its name under it, six
# to a row (the main window, pictured in the guide already, is left out), in 256 colours.
mkdir -p "$(dirname "$sheet")" "$folder/sheet" || fail "no folder for the contact sheet"
cd "$shots" || fail "no pictures"
for picture in *.png; do
    case "$picture" in *"Main window"*) continue ;; esac
    convert "$picture" -resize '75%' -background '#e4e4e4' -font DejaVu-Sans -pointsize 13 \
        -fill '#202020' label:"${picture%.png}" -gravity center -append \
        -bordercolor '#e4e4e4' -border 10 "$folder/sheet/$picture" || fail "no tile of $picture"
done
montage "$folder/sheet/"*.png -mode concatenate -tile 6x -background '#e4e4e4' \
    "$folder/sheet.png" || fail "no contact sheet"
convert "$folder/sheet.png" -depth 8 -colors 256 "PNG8:$sheet" || fail "no contact sheet"
echo "pictures: $shots"
echo "contact sheet: $sheet"
