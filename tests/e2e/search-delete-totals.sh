#!/bin/sh
# The real program under an X server, keyboard first: Search > Find "tv", Find Next twice
# (the second reports that nothing follows), Update > Delete confirmed with Enter, the tool
# bar's value of assets, Setup > Photo Viewing, File > Save; the saved file lacks just the
# deleted record. Screenshots of each dialog go to the output folder for a person to look at.
#   xvfb-run -a -s "-screen 0 1280x800x24" tests/e2e/search-delete-totals.sh build/app/tavimo /tmp/shots
set -eu

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")

# In the order of the default sort keys (Item, Serial #, Cost run together, so "TV set"
# comes before "TV").
record() {
    printf '%s^%s^%s^%s^5^Mar^1994^Shop^^^%s^^^^^^^0^0^0^0^0\n' "$@"
}
database() {
    record Lamp L-77 12.50 10 1
    record Radio R9 40 35 2
    record "TV set" TV-2 450.25 400 3
    [ "${1:-}" = without-tv ] || record TV TV-1 300 150 1
}

cd "$folder"
database >house.tav
printf '%s\n\r' "$folder/house.tav" "1 2 0 0 3 0 0 0 0 0 4 0 0 0" "1 0 0 0 0 0 1 1 2 3 0 1 0" \
    "1 1 1 0 1 0 0 0 0 0 0 0 2 0 0 " "0 20 40 0 60 0 0 0 0 0 0 0 0 0 0 " "63 2 1 1 1 1 78" \
    "0 420 760 380 0" "Group 1 not used" "Group 2 not used" "Group 3 not used" \
    "Group 4 not used" "Group 5 not used" "" "*" "xdg-open" "" "" "" "" "" "" >tav.cnf
main_start "$folder/house.tav"
sleep 0.5

# Search > Find: type the string and press Enter (Ok is the default button).
menu_pick "$main" alt+s f
find=$(window_wait 50 '^TAV/2 - Find$') || fail "no Find dialog"
xdotool windowfocus --sync "$find" 2>/dev/null
xdotool type --delay 20 tv
sleep 0.3
import -window root "$shots/find-dialog.png"
xdotool key --clearmodifiers Return
window_gone 50 '^TAV/2 - Find$' || fail "Find dialog still open"

# Find found "TV set"; Find Next finds "TV", and the next one reports that nothing follows.
menu_pick "$main" alt+s n
sleep 0.3
window_gone 5 '^Tavimo/2$' || fail "a message after the first Find Next"
menu_pick "$main" alt+s n
message=$(window_wait 50 '^Tavimo/2$') || fail "no not-found message"
sleep 0.3
import -window root "$shots/find-not-found.png"
press "$message" Return
window_gone 50 '^Tavimo/2$' || fail "message still open"

# Update > Delete of the highlighted "TV", the last row: Enter answers Yes, the default.
menu_pick "$main" alt+u d
question=$(window_wait 50 '^Tavimo/2$') || fail "no delete question"
sleep 0.3
import -window root "$shots/delete-question.png"
press "$question" Return
window_gone 50 '^Tavimo/2$' || fail "question still open"

# The tool bar's value of assets: the twelfth button (32 wide, 2 apart) below the menu
# bar, whose height depends on the font.
eval "$(xdotool getwindowgeometry --shell "$main")"
for y in 40 44 48 52 36 56; do
    xdotool mousemove --window "$main" $((2 + 11 * 34 + 16)) "$y" click 1
    totals=$(window_wait 10 '^TAV/2 - Value of Assets$') && break
done
[ -n "${totals:-}" ] || fail "no Value of Assets dialog"
sleep 0.3
import -window root "$shots/totals-dialog.png"
press "$totals" Escape
window_gone 50 '^TAV/2 - Value of Assets$' || fail "totals still open"

# Setup > Photo Viewing.
menu_pick "$main" alt+e v
media=$(window_wait 50 '^TAV/2 - Multimedia Setup$') || fail "no Multimedia Setup dialog"
sleep 0.3
import -window root "$shots/multimedia-setup.png"
press "$media" Escape
window_gone 50 '^TAV/2 - Multimedia Setup$' || fail "Multimedia Setup still open"

# File > Save writes the records without the one deleted.
menu_pick "$main" alt+f s
sleep 1
database without-tv >expected.tav
cmp house.tav expected.tav || fail "saved file differs: $(cat house.tav)"
file_quit "$main"
echo "ok: $shots"
