#!/bin/sh
# Start with a "tav.cnf" that names a database: no greeting, the window is titled with the
# database, placed where the settings say, and its table shows the records (the first fill
# comes after the records were read). File > Quit leaves the database file untouched.
# Runs under an X server (xvfb-run -a); every wait is bounded.
# Usage: last-database.sh /path/to/tavimo
set -u
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"

cd "$folder" || fail "no temporary folder"
database=$folder/house.tav
printf '%s\n' \
    'Camera^SN-1001^499.00^350.00^5^Jan^1994^^^^1^1 year^^^^^^0^0^0^0^0' \
    'Bicycle^B-77^250.00^100.00^15^Mar^1992^^^^1^^^^^^^0^0^0^0^0' >"$database"
cp "$database" "$folder/before.tav"
# Settings lines end with line feed and carriage return; line 7 is the placement
# (Flags, Height, Width, Y, X) with Y measured up from the screen's bottom edge.
printf '%s\n\r' "$database" '1 2 0 0 3 0 0 0 0 0 4 0 0 0' '1 0 0 0 0 0 1 1 2 3 0 1 0' \
    '1 1 1 0 1 0 0 0 0 0 0 0 2 0 0 ' '0 20 40 0 60 0 0 0 0 0 0 0 0 0 0 ' '63 2 1 1 1 1 78' \
    '0 320 600 100 40' >"$folder/tav.cnf"

main_start "$database"
xdotool search --onlyvisible --name '^Tavimo/2$' >/dev/null 2>&1 && fail "a message box is open"
geometry=$(xdotool getwindowgeometry "$main" | sed -n 's/^ *Geometry: //p')
position=$(xdotool getwindowgeometry "$main" | sed -n 's/^ *Position: \([0-9,]*\).*/\1/p')
[ "$geometry" = "600x320" ] || fail "main window is $geometry, not 600x320"
# 800 high screen: the top is 800 - 100 - 320.
[ "$position" = "40,380" ] || fail "main window at $position, not 40,380"

# The first table row (selected, with text) sits below the menu bar and the tool bar; an
# empty or hidden table would show a single colour there.
tries=50
while colours=$(import -window "$main" -crop 200x8+4+62 -format '%k' info:- 2>/dev/null) &&
    [ "${colours:-1}" -le 2 ]; do
    [ "$tries" -gt 0 ] || break
    sleep 0.1
    tries=$((tries - 1))
done
[ "${colours:-1}" -gt 2 ] || fail "the record table shows no rows ($colours colours)"

file_quit "$main"
cmp -s "$database" "$folder/before.tav" || fail "the database file changed"
[ "$(tr -d '\r' <"$folder/tav.cnf" | sed -n 1p)" = "$database" ] || fail "tav.cnf does not name the database"
[ "$(tr -d '\r' <"$folder/tav.cnf" | sed -n 7p)" = "0 320 600 100 40" ] || fail "placement changed"
echo "PASS"
