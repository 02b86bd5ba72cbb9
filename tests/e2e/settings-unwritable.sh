#!/bin/sh
# A settings file that cannot be written is reported by name: the last database is a hidden
# file whose settings file is a folder, and so is "tav.cnf". Save warns about both, File >
# Quit about "tav.cnf", and the program still ends; the records are saved all the same. The
# boxes' texts are read through the accessibility interface.
# Runs under an X server (xvfb-run -a); every wait is bounded.
# Usage: settings-unwritable.sh /path/to/tavimo [screenshot folder]
set -u
e2e_accessible=1
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")

cd "$folder" || fail "no temporary folder"
camera='Camera^X1^125.00^90^5^Mar^1994^Shop^^^1^1 year^^^^^^1^0^0^0^0'
printf '%s\n' "$camera" >.house.tav
# tav.cnf names the hidden database; its line 3 keeps the defaults.
printf '%s\n\r' "$folder/.house.tav" "1 2 0 0 3 0 0 0 0 0 4 0 0 0" "1 0 0 0 0 0 1 1 2 3 0 1 0" >start.cnf
mkdir .house.cnf
program_start_with_settings() {
    mv start.cnf tav.cnf
    program_start "$program"
}
program_start_with_settings
main=$(window_wait 150 "^Tavimo/2 - $folder/.house.tav\$") || fail "the hidden database did not open"
# Now "tav.cnf" cannot be replaced either.
rm tav.cnf && mkdir tav.cnf

# File > Save (the record is there, so Save is offered).
menu_pick "$main" alt+f s
# Waits for a box whose text is $1 and answers it with Enter.
box_answer() {
    box=$(window_wait 50 '^Tavimo/2$') || fail "no box saying '$1'"
    a11y_text_wait 10 'Tavimo/2' "$1" >/dev/null ||
        fail "the box does not say '$1': $(a11y_text_wait 0 'Tavimo/2' '' | cut -f 3 | tr '\n' '|')"
    [ -z "${2:-}" ] || import -window root "$shots/$2"
    press "$box" Return
    tries=50
    while xdotool search --onlyvisible --name '^Tavimo/2$' 2>/dev/null | grep -qx "$box"; do
        [ "$tries" -gt 0 ] || fail "the box saying '$1' stayed"
        sleep 0.1
        tries=$((tries - 1))
    done
}
box_answer "Can't write settings file $folder/.house.cnf" save-settings-warning.png
box_answer "Can't write settings file $folder/tav.cnf"
window_gone 50 '^Tavimo/2$' || fail "a third message after Save"
[ "$(head -n 1 .house.tav)" = "$camera" ] || fail "the records were not saved"
[ -d .house.cnf ] || fail ".house.cnf replaced"

# File > Quit: "tav.cnf" is reported once, and the program ends.
menu_pick "$main" alt+f q
box_answer "Can't write settings file $folder/tav.cnf" quit-settings-warning.png
program_end_wait "the program did not end after the warning"
grep -q "Can't write settings file" "$log" && fail "warning text went to the log"
echo "PASS"
