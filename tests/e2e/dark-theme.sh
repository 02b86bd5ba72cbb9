#!/bin/sh
# The desktop's dark theme, as a user sets it with the Qt configuration tool (qt6ct: the Fusion
# style and its "darker" colour scheme), under openbox: the record table and the help window
# follow it. The screenshot of the main window with the sample inventory is checked pixel by
# pixel: the table's background is dark and its rows' text light, away from the highlighted
# row; the help window's background is dark. Screenshots go to the output folder.
# Usage, under an X server (xvfb-run -a): dark-theme.sh /path/to/tavimo [shots folder]
set -u
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")
here=$(cd "$(dirname "$0")" && pwd)

scheme=/usr/share/qt6ct/colors/darker.conf
[ -f "$scheme" ] || fail "no qt6ct colour scheme at $scheme (package qt6ct)"
cd "$folder" || fail "no temporary folder"
mkdir -p config/qt6ct
printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n' "$scheme" \
    >config/qt6ct/qt6ct.conf
export XDG_CONFIG_HOME="$folder/config" QT_QPA_PLATFORMTHEME=qt6ct
cp -r "$here/../../examples/house.tav" "$here/../../examples/house.cnf" "$here/../../examples/house.tavx" \
    "$here/../../examples/photos" . || fail "no sample inventory"
printf '%s\n\r' "$folder/house.tav" >tav.cnf

# The brightness (0 to 255) of the pixel at $1,$2 of image $3.
brightness() {
    convert "$3" -crop "1x1+$1+$2" -colorspace Gray -format '%[fx:int(255*u)]' info:
}
# The brightest and the darkest pixel of the area $1 (WxH+X+Y) of image $2, as "max min".
extremes() {
    convert "$2" -crop "$1" -colorspace Gray -format '%[fx:int(255*maxima)] %[fx:int(255*minima)]' info:
}

wm_start
main_start "$folder/house.tav"
sleep 1
press "$main" ctrl+End
sleep 0.5
import -window root "$shots/dark-main-window.png"
# The table: the client area below the tool bar, in screen coordinates.
set -- $(xwininfo -id "$main" | sed -n 's/^ *Absolute upper-left X: *//p; s/^ *Absolute upper-left Y: *//p; s/^ *Width: *//p; s/^ *Height: *//p')
x=$1 y=$2 w=$3 h=$4
# A strip near the table's top (its first rows, away from the highlighted last one) and its
# empty bottom.
rows_area="$((w / 2))x40+$((x + 4))+$((y + 100))"
empty=$(brightness $((x + w - 20)) $((y + h - 20)) "$shots/dark-main-window.png")
[ "$empty" -lt 90 ] || fail "the table's background is light ($empty of 255) under a dark theme"
set -- $(extremes "$rows_area" "$shots/dark-main-window.png")
[ "$1" -gt 150 ] || fail "no light row text in the table's first rows (brightest $1 of 255)"
[ "$2" -lt 90 ] || fail "no dark background behind the table's first rows (darkest $2 of 255)"

# The help window, by F1.
press "$main" F1
help=$(window_wait 50 '^Tavimo/2$') || fail "no help window"
sleep 1
import -window root "$shots/dark-help.png"
set -- $(xwininfo -id "$help" | sed -n 's/^ *Absolute upper-left X: *//p; s/^ *Absolute upper-left Y: *//p; s/^ *Width: *//p; s/^ *Height: *//p')
back=$(brightness $(($1 + $3 / 2)) $(($2 + $4 - 30)) "$shots/dark-help.png")
[ "$back" -lt 90 ] || fail "the help window's background is light ($back of 255) under a dark theme"
press "$help" Escape
file_quit "$main"
echo "PASS"
