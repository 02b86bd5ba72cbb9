#!/bin/sh
# First start in an empty folder: the greeting appears, the main window follows untitled at
# 900 x 600, File > Quit ends the program with exit code 0 and "tav.cnf" is written.
# Runs under an X server (xvfb-run -a); every wait is bounded.
# Usage: first-start.sh /path/to/tavimo
set -u
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"

cd "$folder" || fail "no temporary folder"
program_start "$program"

# The greeting comes once the splash screen is up and the start-up load finds no database.
box=$(window_wait 150 '^Tavimo/2$') || fail "no greeting box"
# The main window is still hidden behind it.
xdotool search --onlyvisible --name '^Tavimo/2 - ' >/dev/null 2>&1 && fail "main window shown before the greeting was answered"
press "$box" Return

# The splash screen shows the main window about 3.75 s after the load ended.
main=$(window_wait 150 '^Tavimo/2 - Untitled$') || fail "no main window titled 'Tavimo/2 - Untitled'"
xdotool search --onlyvisible --name '^Tavimo/2$' >/dev/null 2>&1 && fail "greeting still open"
geometry=$(xdotool getwindowgeometry "$main" | sed -n 's/^ *Geometry: //p')
# With no placement stored it opens roomy, centred on the 1280 by 800 screen.
[ "$geometry" = "900x600" ] || fail "main window is $geometry, not 900x600"

# File > Quit.
file_quit "$main"
[ -s "$folder/tav.cnf" ] || fail "tav.cnf not written"
# Settings lines end with line feed and carriage return. The placement line (Flags, Height,
# Width, Y, X) holds the window's size and its lower-left corner, Y counted up from the
# screen's lower edge.
placement=$(tr -d '\r' <"$folder/tav.cnf" | sed -n 7p)
[ "$placement" = "0 600 900 100 190" ] || fail "placement recorded as '$placement'"
echo "PASS"
