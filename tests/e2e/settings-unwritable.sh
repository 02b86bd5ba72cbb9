#!/bin/sh
# A settings file that cannot be written is reported by name: the last database is a hidden
# file whose settings file is a folder, and so is "tav.cnf". Save warns about both, File >
# Quit about "tav.cnf", and the program still ends; the records are saved all the same.
# Runs under an X server (xvfb-run -a); every wait is bounded.
# Usage: settings-unwritable.sh /path/to/tavimo [screenshot folder]
set -u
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
box=$(window_wait 50 '^Tavimo/2$') || fail "no warning after Save"
sleep 0.5
import -window root "$shots/save-settings-warning.png"
press "$box" Return
box=$(window_wait 50 '^Tavimo/2$') || fail "no second warning after Save"
press "$box" Return
window_gone 50 '^Tavimo/2$' || fail "a third message after Save"
[ "$(head -n 1 .house.tav)" = "$camera" ] || fail "the records were not saved"
[ -d .house.cnf ] || fail ".house.cnf replaced"

# File > Quit: "tav.cnf" is reported once, and the program ends.
menu_pick "$main" alt+f q
box=$(window_wait 50 '^Tavimo/2$') || fail "no warning at Quit"
sleep 0.5
import -window root "$shots/quit-settings-warning.png"
press "$box" Return
program_end_wait "the program did not end after the warning"
grep -q "Can't write settings file" "$log" && fail "warning text went to the log"
echo "PASS"
