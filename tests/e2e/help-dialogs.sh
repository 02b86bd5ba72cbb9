#!/bin/sh
# The built program finds its help library beside itself: no help warning comes before the
# greeting, F1 opens the help window, and Help > Product info and Help > Telephone Support
# open their dialogs, which Enter closes. Screenshots go to the output folder (default: a
# temporary one). Run under an X server (xvfb-run -a); every wait is bounded.
# Usage: help-dialogs.sh /path/to/tavimo [shots folder]
set -u
program=$(realpath "$1")
shots=${2:-$(mktemp -d)}
mkdir -p "$shots"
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
# Waits up to $1 tenths of a second until no visible window's name matches $2.
window_gone() {
    tries=$1
    while xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; do
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
        tries=$((tries - 1))
    done
    return 0
}
press() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    shift
    xdotool key --clearmodifiers "$@"
}

cd "$folder" || fail "no temporary folder"
"$program" >"$log" 2>&1 &
pid=$!

# The splash picture while it fades in.
sleep 0.6
import -window root "$shots/splash-on-screen.png"

# Only the greeting: had the library not been found, a warning would have come first.
box=$(window_wait 150 '^Tavimo/2$') || fail "no greeting box"
press "$box" Return
main=$(window_wait 150 '^Tavimo/2 - Untitled$') || fail "no main window"
window_gone 20 '^Tavimo/2$' || fail "a second box followed the first (help warning?)"
import -window root "$shots/main-window.png"

# F1 in the main window: the help window, titled like the product.
press "$main" F1
help=$(window_wait 50 '^Tavimo/2$') || fail "F1 opened no help window"
sleep 0.3
import -window root "$shots/help-window.png"
press "$help" Escape
window_gone 30 '^Tavimo/2$' || fail "Escape left the help window open"

for item in "p:TAV/2 - Product Information:product-info" "s:TAV/2 - Telephone Support:support"; do
    key=${item%%:*}
    rest=${item#*:}
    title=${rest%%:*}
    shot=${rest#*:}
    press "$main" alt+h
    sleep 0.3
    xdotool key --clearmodifiers "$key"
    dialog=$(window_wait 50 "^$title\$") || fail "no dialog '$title'"
    sleep 0.3
    import -window root "$shots/$shot-dialog.png"
    press "$dialog" Return
    window_gone 30 "^$title\$" || fail "Enter left '$title' open"
done

# File > Quit.
press "$main" alt+f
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
rm -rf "$folder" "$log"
echo "PASS"
