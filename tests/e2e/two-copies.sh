#!/bin/sh
# Two copies of the program on one database, on one display, keyboard only: copy A opens the
# database at start and holds its lock; copy B, started next in the same folder, is asked
# whether to open it anyway and is told Yes. A deletes a record and saves; B adds one and
# saves, is asked before replacing the file A changed, and cancels: the file still lacks
# the record A deleted. A's File > Quit removes its lock.
# Usage, under an X server (xvfb-run -a): two-copies.sh /path/to/tavimo data-folder [shots]
set -u
data=$(realpath "$2")
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${3:-}")

cd "$folder" || fail "no temporary folder"
database=$folder/house.tav
lock=$folder/.~lock.house.tav#
cp "$data/find-change-delete.tav" "$database"
cp "$database" "$folder/original.tav"
printf '%s\n\r' "$database" >"$folder/tav.cnf"
copy_b=
# A failure leaves a screenshot of the display beside the others.
fail() {
    import -window root "$shots/two-copies-failed.png" 2>/dev/null
    echo "FAIL: $*" >&2
    for copy_log in "$log" "$folder.b.log"; do
        if [ -f "$copy_log" ]; then sed 's/^/  program: /' "$copy_log" >&2; fi
    done
    exit 1
}
trap 'if [ -n "$copy_b" ]; then kill "$copy_b" 2>/dev/null || true; fi; rm -f "$folder.b.log"; e2e_cleanup' EXIT

# Waits up to $2 tenths of a second for a visible window of process $1 named like $3, not
# its splash screen; prints it.
window_of() {
    tries=$2
    while [ "$tries" -gt 0 ]; do
        # The splash screen bears the program's name too: it is no question.
        for id in $(xdotool search --all --onlyvisible --pid "$1" --name "$3" 2>/dev/null); do
            if ! xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q SPLASH; then
                echo "$id"
                return 0
            fi
        done
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}
# Brings window $1 to the front and gives it the focus: the copies' windows overlap.
activate() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    sleep 0.3
}
# Waits up to 10 s until the file $1 differs from $2.
file_differs_wait() {
    tries=100
    while cmp -s "$1" "$2"; do
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
        tries=$((tries - 1))
    done
}

wm_start
main_start "$database"
copy_a=$pid
main_a=$main
[ -f "$lock" ] || fail "copy A wrote no lock file"
grep -q ",$copy_a," "$lock" || fail "the lock does not name copy A: $(cat "$lock")"

# Copy B: asked at start, because A has the database open; Yes (Return) opens it too.
"$program" >"$folder.b.log" 2>&1 &
copy_b=$!
question=$(window_of "$copy_b" 150 '^Tavimo/2$') || fail "copy B asked nothing at start"
sleep 0.3
import -window root "$shots/two-copies-open-question.png"
press "$question" Return
main_b=$(window_of "$copy_b" 150 "^Tavimo/2 - $database\$") || fail "copy B did not open it"
grep -q ",$copy_a," "$lock" || fail "copy B took copy A's lock"

# Copy A deletes the last record and saves.
activate "$main_a"
press "$main_a" ctrl+End
sleep 0.3
menu_pick "$main_a" alt+u d
question=$(window_of "$copy_a" 50 '^Tavimo/2$') || fail "no delete question in copy A"
press "$question" Return
window_gone 30 '^Tavimo/2$' || fail "the delete question stayed open"
menu_pick "$main_a" alt+f s
file_differs_wait "$database" "$folder/original.tav" || fail "copy A's Save wrote nothing"
cp "$database" "$folder/saved-by-a.tav"
[ "$(wc -l <"$folder/saved-by-a.tav")" -eq $(($(wc -l <"$folder/original.tav") - 1)) ] ||
    fail "copy A's file does not have one record fewer"

# Copy B adds a record and saves: asked before replacing A's file; Escape cancels.
activate "$main_b"
menu_pick "$main_b" alt+u a
dialog=$(window_of "$copy_b" 50 '^TAV/2 - Add Record$') || fail "no Add Record dialog in B"
sleep 0.3
xdotool type --delay 12 'Zither'
press "$dialog" Return
sleep 0.3
press "$dialog" Escape
window_gone 30 '^TAV/2 - Add Record$' || fail "the Add dialog stayed open"
menu_pick "$main_b" alt+f s
question=$(window_of "$copy_b" 50 '^Tavimo/2$') || fail "copy B's Save asked nothing"
sleep 0.3
import -window root "$shots/two-copies-save-question.png"
press "$question" Escape
window_gone 30 '^Tavimo/2$' || fail "the Save question stayed open"
sleep 0.5
cmp "$database" "$folder/saved-by-a.tav" || fail "copy B replaced the file copy A saved"

# Copy A quits and takes its lock with it; B is ended.
activate "$main_a"
file_quit "$main_a"
[ ! -e "$lock" ] || fail "the lock stayed after copy A quit"
kill "$copy_b"
wait "$copy_b" 2>/dev/null
copy_b=
cmp "$database" "$folder/saved-by-a.tav" || fail "the file changed after the copies ended"
echo "PASS"
