#!/bin/sh
# First start in an empty folder: the greeting appears, the main window follows untitled at
# 500 x 300, File > Quit ends the program with exit code 0 and "tav.cnf" is written.
# Runs under an X server (xvfb-run -a); every wait is bounded.
# Usage: first-start.sh /path/to/tavimo
set -u
program=$1
folder=$(mktemp -d /tmp/tavimo-e2e-XXXXXX)
log=$folder.log
pid=
fail() {
    echo "FAIL: $*" >&2
    [ -f "$log" ] && sed 's/^/  program: /' "$log" >&2
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$folder" "$log"
    exit 1
}

# Waits up to $1 tenths of a second for a visible window whose name matches $2; prints it.
window_wait() {
    tries=$1
    while [ "$tries" -gt 0 ]; do
        id=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

cd "$folder" || fail "no temporary folder"
"$program" >"$log" 2>&1 &
pid=$!

# The greeting comes once the splash screen is up and the start-up load finds no database.
box=$(window_wait 150 '^Tavimo/2$') || fail "no greeting box"
# The main window is still hidden behind it.
xdotool search --onlyvisible --name '^Tavimo/2 - ' >/dev/null 2>&1 && fail "main window shown before the greeting was answered"
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key --clearmodifiers Return

# The splash screen shows the main window about 3.75 s after the load ended.
main=$(window_wait 150 '^Tavimo/2 - Untitled$') || fail "no main window titled 'Tavimo/2 - Untitled'"
xdotool search --onlyvisible --name '^Tavimo/2$' >/dev/null 2>&1 && fail "greeting still open"
geometry=$(xdotool getwindowgeometry "$main" | sed -n 's/^ *Geometry: //p')
[ "$geometry" = "500x300" ] || fail "main window is $geometry, not 500x300"

# File > Quit.
xdotool windowfocus --sync "$main" 2>/dev/null
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key --clearmodifiers q
tries=100
while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
done
kill -0 "$pid" 2>/dev/null && fail "still running after File > Quit"
wait "$pid"
rc=$?
pid=
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ -s "$folder/tav.cnf" ] || fail "tav.cnf not written"
# Settings lines end with line feed and carriage return. The placement line (Flags, Height,
# Width, Y, X) holds the window's size and its lower-left corner at the screen's.
placement=$(tr -d '\r' <"$folder/tav.cnf" | sed -n 7p)
[ "$placement" = "0 300 500 0 0" ] || fail "placement recorded as '$placement'"
rm -rf "$folder" "$log"
echo "PASS"
