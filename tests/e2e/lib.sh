# Sourced by the end-to-end scripts (POSIX sh), after `set -u`, from the script's own folder:
#   . "$(dirname "$0")/lib.sh"
# It makes a temporary folder for the program to run in ($folder, its output in $log) and
# removes both, ending a program still running, when the script exits. The helpers wait for
# windows and drive the program under an X server (xvfb-run -a); every wait is bounded.

folder=$(mktemp -d /tmp/tavimo-e2e-XXXXXX)
log=$folder.log
pid=

e2e_cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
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

# Focuses window $1 and presses the keys that follow.
press() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    shift
    xdotool key --clearmodifiers "$@"
}

# File > Quit in main window $1; the program must end within 10 s with exit code 0.
file_quit() {
    press "$1" alt+f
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
}
