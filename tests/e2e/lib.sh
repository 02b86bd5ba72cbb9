# Sourced by the end-to-end scripts (POSIX sh), after `set -u`, from the script's own folder:
#   . "$(dirname "$0")/lib.sh"
# The script's first argument is the program; $program is its absolute path. The lib makes a
# temporary folder for the program to run in ($folder, its output in $log) and removes both,
# ending a program still running, when the script exits. The helpers wait for windows and
# drive the program under an X server (xvfb-run -a); every wait is bounded.

# A script that sets e2e_accessible=1 before sourcing reads the windows' texts through the
# accessibility interface (a11y_text_wait): it runs again in a private session bus of its own.
if [ "${e2e_accessible:-0}" = 1 ] && [ -z "${TAVIMO_E2E_BUS:-}" ]; then
    TAVIMO_E2E_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

program=$(realpath "$1")
folder=$(mktemp -d /tmp/tavimo-e2e-XXXXXX)
log=$folder.log
pid=
wm=
a11y=

e2e_cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi
    if [ -n "$a11y" ]; then kill "$a11y" 2>/dev/null || true; fi
    rm -rf "$folder" "$log"
}
trap e2e_cleanup EXIT

# Reports a failure with the program's output and ends the script.
fail() {
    echo "FAIL: $*" >&2
    if [ -f "$log" ]; then sed 's/^/  program: /' "$log" >&2; fi
    exit 1
}

# The screenshot folder: $1, or a new temporary one when empty. Made if missing; printed as
# an absolute path, so that it still holds after a cd.
shots_folder() {
    shots_dir=${1:-$(mktemp -d)}
    mkdir -p "$shots_dir" && realpath "$shots_dir"
}

# Starts program $1 in the current folder, its output going to $log.
program_start() {
    "$1" >"$log" 2>&1 &
    pid=$!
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

# Waits up to $1 tenths of a second until file $2 holds the bytes whose `od -An -c` is $3:
# the program writes a file after the dialog that named it has gone.
file_bytes_wait() {
    tries=$1
    until [ "$(od -An -c <"$2" 2>/dev/null)" = "$3" ]; do
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
        tries=$((tries - 1))
    done
    return 0
}

# Focuses window $1 and presses the keys that follow.
press() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    shift
    xdotool key --clearmodifiers "$@"
}

# Opens a menu of window $1 with its key $2 (alt+f ...), then presses the item keys that
# follow, one a menu level, each once its menu has had a moment to open.
menu_pick() {
    press "$1" "$2"
    shift 2
    menu_pause=0.3
    for menu_key in "$@"; do
        sleep "$menu_pause"
        xdotool key --clearmodifiers "$menu_key"
        menu_pause=0.2
    done
}

# Starts $program in the current folder and waits up to 15 s for its main window, titled
# "Tavimo/2 - " and then $1 (a pattern); sets $main to it.
main_start() {
    program_start "$program"
    # shellcheck disable=SC2034 # the scripts use $main
    main=$(window_wait 150 "^Tavimo/2 - $1\$") || fail "no main window titled 'Tavimo/2 - $1'"
}

# Waits up to 10 s for the program to end; fails with message $1 when it is still running.
program_end_wait() {
    tries=100
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    if kill -0 "$pid" 2>/dev/null; then fail "$1"; fi
}

# File > Quit in main window $1; the program must end within 10 s with exit code 0.
file_quit() {
    menu_pick "$1" alt+f q
    program_end_wait "still running after File > Quit"
    wait "$pid"
    rc=$?
    pid=
    [ "$rc" -eq 0 ] || fail "exit code $rc"
}

# A real window manager (openbox) on the display, for stacking, focus and frames; ended when
# the script exits. Waits up to 5 s until it has taken the display over.
wm_start() {
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    tries=50
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ "$tries" -gt 0 ] || fail "openbox did not start"
        sleep 0.1
        tries=$((tries - 1))
    done
}

# The managed windows in the window manager's stacking order, bottom first, as decimal ids
# (the ones xdotool prints).
wm_stacking() {
    for hex in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*#//; s/,/ /g'); do
        printf '%d\n' "$hex"
    done
}

# The window that has the keyboard, as the window manager sees it (decimal id).
wm_active() {
    printf '%d\n' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/^[^#]*# *//; s/,.*//')"
}

# The first managed window of type $1 (SPLASH, DIALOG, NORMAL ...), or nothing.
wm_window_of_type() {
    for w in $(wm_stacking); do
        if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1"; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

# True when window $1 is stacked above window $2.
wm_above() {
    wm_stacking | awk -v a="$1" -v b="$2" '$1 == a { at = NR } $1 == b { bt = NR }
        END { exit !(at && bt && at > bt) }'
}

# Prints window $1's frame as "left top right bottom" in screen pixels (the right and bottom
# edges just outside it).
wm_frame() {
    info=$(xwininfo -id "$1")
    x=$(echo "$info" | sed -n 's/^ *Absolute upper-left X: *//p')
    y=$(echo "$info" | sed -n 's/^ *Absolute upper-left Y: *//p')
    w=$(echo "$info" | sed -n 's/^ *Width: *//p')
    h=$(echo "$info" | sed -n 's/^ *Height: *//p')
    # _NET_FRAME_EXTENTS: left, right, top, bottom
    set -- $(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/^[^=]*= *//; s/,/ /g')
    echo "$((x - $1)) $((y - $3)) $((x + w + $2)) $((y + h + $4))"
}

# Fails unless window $1's whole frame lies on the screen.
frame_on_screen() {
    set -- "$1" $(wm_frame "$1")
    root=$(xwininfo -root)
    sw=$(echo "$root" | sed -n 's/^ *Width: *//p')
    sh=$(echo "$root" | sed -n 's/^ *Height: *//p')
    [ "$2" -ge 0 ] && [ "$3" -ge 0 ] && [ "$4" -le "$sw" ] && [ "$5" -le "$sh" ] ||
        fail "frame of window $1 at $2,$3 to $4,$5 is not within the ${sw}x$sh screen"
}

# With e2e_accessible=1: the accessibility bus of the private session, and Qt programs that
# started after this speak to it.
if [ "${e2e_accessible:-0}" = 1 ]; then
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    a11y=$!
fi
e2e_lib=$(cd "$(dirname "$0")" && pwd)

# Waits up to $1 seconds until a window whose whole title matches $2 (a Python regular
# expression) shows an object (a label, a text, a button) whose text holds $3; prints the
# matching objects as "title<tab>role<tab>text" lines.
a11y_text_wait() {
    /usr/bin/python3 "$e2e_lib/a11y-text.py" --wait "$1" --title "$2" --contains "$3" 2>/dev/null
}
