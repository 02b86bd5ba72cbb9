#!/bin/sh
# The shell under a real window manager (openbox): start-up boxes come above the splash
# picture and take the keyboard; the main window's frame lies on the screen, while the
# stored placement stays as it was; after the help window, the file dialogs and the
# overwrite question close, the arrow keys move the table's highlight again; F1 in the Open
# dialog shows help; the overwrite question is captioned "Tavimo/2". Screenshots go to the
# output folder (default: a temporary one). Run under an X server (xvfb-run -a); every wait
# is bounded.
# Usage: desktop-shell.sh /path/to/tavimo [shots folder]
set -u
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")

wm_start

# Waits up to 3 s until window $1 has the keyboard; $2 names it in a failure.
has_keyboard() {
    tries=30
    until [ "$(wm_active)" = "$1" ]; do
        [ "$tries" -gt 0 ] || fail "$2 does not have the keyboard"
        sleep 0.1
        tries=$((tries - 1))
    done
}

# Box $1 (a window id) came while the splash picture is up: within 2.5 s (the window
# manager's own time) it is above the picture, while the picture is still there, and it has
# the keyboard. A box left beneath never gets above: the picture goes first.
# With $3 = "or-gone", a picture that has gone already (on a slow machine) is no failure.
box_over_splash() {
    splash=$(wm_window_of_type SPLASH) || {
        [ "${3:-}" = or-gone ] || fail "no splash picture under $2"
        has_keyboard "$1" "$2"
        return 0
    }
    tries=25
    until wm_above "$1" "$splash"; do
        [ "$tries" -gt 0 ] || fail "$2 is beneath the splash picture"
        sleep 0.1
        tries=$((tries - 1))
    done
    has_keyboard "$1" "$2"
}

# The first line (from the top of window $1) of the table's highlighted row: the first
# pixel in a column near the left edge that is highlight blue.
highlight_top() {
    import -window "$1" -crop 1x240+3+40 txt:- 2>/dev/null |
        sed -n 's/^0,\([0-9]*\): *(\([0-9]*\),[0-9]*,\([0-9]*\)).*/\1 \2 \3/p' |
        awk '$3 > $2 + 20000 { print $1; found = 1; exit } END { if (!found) print -1 }'
}

# The keyboard moves the highlight of main window $1 one row down; $2 says after what.
# The window may still be repainting where another one was.
down_moves_highlight() {
    has_keyboard "$1" "the main window $2"
    tries=20
    while before=$(highlight_top "$1") && [ "$before" -lt 0 ]; do
        [ "$tries" -gt 0 ] || fail "no highlighted row $2"
        sleep 0.1
        tries=$((tries - 1))
    done
    xdotool key --clearmodifiers Down
    tries=20
    while [ "$(highlight_top "$1")" -le "$before" ]; do
        [ "$tries" -gt 0 ] || fail "Down does not move the table's highlight $2"
        sleep 0.1
        tries=$((tries - 1))
    done
}

# 1. The program without its help library, in an empty folder: the help warning and then
# the greeting come while the splash picture is up, each above it and with the keyboard.
# Keys are typed without focusing any window: they go where the window manager sends them.
mkdir "$folder/bin" "$folder/first" || fail "no folders"
cp "$program" "$folder/bin/tavimo"
cd "$folder/first" || fail "no folder"
program_start "$folder/bin/tavimo"
box=$(window_wait 60 '^Tavimo/2$') || fail "no help-library warning"
box_over_splash "$box" "the help-library warning"
xdotool key --clearmodifiers Return
window_gone 30 "^Tavimo/2$" || true
box=$(window_wait 60 '^Tavimo/2$') || fail "no greeting"
box_over_splash "$box" "the greeting" or-gone
import -window root "$shots/greeting-over-splash.png"
xdotool key --clearmodifiers Return
main=$(window_wait 150 '^Tavimo/2 - Untitled$') || fail "no main window"
sleep 0.3
# The first-start window sits centred on the screen, its whole frame on it.
frame_on_screen "$main"
file_quit "$main"
placement=$(tr -d '\r' <tav.cnf | sed -n 7p)
[ "$placement" = "0 600 900 100 190" ] || fail "first-start placement stored as '$placement'"

# 2. A stored placement that puts the title bar above the screen, with a database of six
# records.
mkdir "$folder/last" && cd "$folder/last" || fail "no folder"
printf '%s\n' \
    'Amplifier^A-1^99.00^50.00^1^Feb^1990^^^^1^^^^^^^0^0^0^0^0' \
    'Bicycle^B-77^250.00^100.00^15^Mar^1992^^^^1^^^^^^^0^0^0^0^0' \
    'Camera^SN-1001^499.00^350.00^5^Jan^1994^^^^1^1 year^^^^^^0^0^0^0^0' \
    'Drill^D-5^80.00^60.00^9^Apr^1995^^^^1^^^^^^^0^0^0^0^0' \
    'Easel^E-2^40.00^30.00^2^May^1996^^^^1^^^^^^^0^0^0^0^0' \
    'Fridge^F-9^900.00^700.00^3^Jun^1997^^^^1^^^^^^^0^0^0^0^0' >house.tav
cp house.tav before.tav
printf '%s\n\r' "$PWD/house.tav" '1 2 0 0 3 0 0 0 0 0 4 0 0 0' '1 0 0 0 0 0 1 1 2 3 0 1 0' \
    '1 1 1 0 1 0 0 0 0 0 0 0 2 0 0 ' '0 20 40 0 60 0 0 0 0 0 0 0 0 0 0 ' '63 2 1 1 1 1 78' \
    '0 320 600 700 40' >tav.cnf
main_start "$PWD/house.tav"
sleep 0.5
frame_on_screen "$main"
import -window root "$shots/main-window.png"
has_keyboard "$main" "the main window"
down_moves_highlight "$main" "at the start"

# Alt+F, Down, F1: the help of the highlighted menu item; Escape closes the help window.
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key --clearmodifiers Down F1
help=$(window_wait 50 '^Tavimo/2$') || fail "F1 on a menu item opened no help window"
sleep 0.3
import -window root "$shots/help-window.png"
xdotool key --clearmodifiers Escape
window_gone 30 '^Tavimo/2$' || fail "Escape left the help window open"
down_moves_highlight "$main" "after the help window closed"

# File > Open: F1 shows its help over it; Escape closes the help, then the dialog.
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key --clearmodifiers o
dialog=$(window_wait 50 '^Open$') || fail "no Open dialog"
sleep 0.5
import -window root "$shots/open-dialog.png"
xdotool key --clearmodifiers F1
help=$(window_wait 50 '^Tavimo/2$') || fail "F1 in the Open dialog opened no help window"
sleep 0.3
wm_above "$help" "$dialog" || fail "the help window is beneath the Open dialog"
import -window root "$shots/open-dialog-help.png"
xdotool key --clearmodifiers Escape
window_gone 30 '^Tavimo/2$' || fail "Escape left the help window open"
xdotool key --clearmodifiers Escape
window_gone 30 '^Open$' || fail "Escape left the Open dialog open"
down_moves_highlight "$main" "after the Open dialog closed"

# File > Save as onto the database itself: the overwrite question has the caption
# "Tavimo/2"; Cancel keeps the file.
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key --clearmodifiers a
dialog=$(window_wait 50 '^Save$') || fail "no Save As dialog"
sleep 0.5
import -window root "$shots/save-as-dialog.png"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$PWD/house.tav"
xdotool key --clearmodifiers Return
question=$(window_wait 50 '^Tavimo/2$') || fail "the overwrite question is not captioned Tavimo/2"
sleep 0.3
import -window root "$shots/overwrite-question.png"
has_keyboard "$question" "the overwrite question"
xdotool key --clearmodifiers Escape
window_gone 30 '^Tavimo/2$' || fail "Escape left the overwrite question open"
window_gone 30 '^Save$' || fail "the Save As dialog is still open"
down_moves_highlight "$main" "after the overwrite question closed"

file_quit "$main"
cmp -s house.tav before.tav || fail "the database file changed"
placement=$(tr -d '\r' <tav.cnf | sed -n 7p)
[ "$placement" = "0 320 600 700 40" ] || fail "stored placement changed to '$placement'"

# 3. Without the help library, F1 on a highlighted menu item shows nothing and closes the
# menu; the arrow keys move the table's highlight straight away.
program_start "$folder/bin/tavimo"
box=$(window_wait 60 '^Tavimo/2$') || fail "no help-library warning at the second start"
xdotool key --clearmodifiers Return
main=$(window_wait 150 "^Tavimo/2 - $PWD/house.tav\$") || fail "no main window at the second start"
sleep 0.5
down_moves_highlight "$main" "at the second start"
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key --clearmodifiers Down F1
# Once the table takes Down again, F1 has been handled: no window may have come of it.
down_moves_highlight "$main" "after F1 on a menu item without a help library"
window_wait 5 '^Tavimo/2$' >/dev/null && fail "F1 without a help library opened a window"
file_quit "$main"
echo "PASS"
