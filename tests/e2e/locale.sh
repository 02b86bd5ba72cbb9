#!/bin/sh
# Under the languages of other desktops: with LC_ALL set to German, French and Turkish (their
# own month names, a decimal comma) and to C, the program adds a record by keyboard only,
# under openbox: Update > Add, the Item, the Cost (new) typed as "12,50", Enter, Escape,
# File > Save. The Add dialog shows today as "Jan" to "Dec" and four digits, and every saved
# file holds the same bytes: today's date as the program's own texts and the cost "12.50".
# Usage, under an X server (xvfb-run -a): locale.sh /path/to/tavimo locales-folder [shots]
# The locales folder holds de_DE.UTF-8, fr_FR.UTF-8 and tr_TR.UTF-8 (tests/locales-build.sh),
# for LOCPATH: nothing on the system changes.
set -u
locales=$(realpath "$2")
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${3:-}")

cd "$folder" || fail "no temporary folder"
old='Lamp^^9.5^^5^Mar^1994^^^^1^^^^^^^1^0^0^0^0'
wm_start

# One session under language $1: the saved database is $folder/$1.tav.
session() {
    database=$folder/$1.tav
    printf '%s\n' "$old" >"$database"
    printf '%s\n\r' "$database" >"$folder/tav.cnf"
    LC_ALL=$1 LOCPATH=$locales
    export LC_ALL LOCPATH
    # Each of these languages writes numbers with a decimal comma: C's "." means that the
    # locale was not found.
    [ "$1" = C ] || [ "$(locale -k decimal_point 2>/dev/null)" = 'decimal_point=","' ] ||
        fail "no locale $1 in $locales"
    # The day, month and year the dialog must show, from the clock as the session begins.
    day=$(LC_ALL=C date +%-d)
    month=$(LC_ALL=C date +%b)
    year=$(LC_ALL=C date +%Y)
    main_start "$database"
    menu_pick "$main" alt+u a
    dialog=$(window_wait 50 '^TAV/2 - Add Record$') || fail "$1: no Add Record dialog"
    sleep 0.3
    import -window root "$shots/locale-add-$1.png"
    xdotool type --delay 12 'Testding'
    xdotool key --clearmodifiers Tab Tab
    xdotool type --delay 12 '12,50'
    press "$dialog" Return
    sleep 0.3
    press "$dialog" Escape
    window_gone 30 '^TAV/2 - Add Record$' || fail "$1: the Add dialog stayed open"
    menu_pick "$main" alt+f s
    expected=$(printf '%s\n%s\n' "$old" \
        "Testding^^12.50^^$day^$month^$year^^^^1^^^^^^^0^0^0^0^0" | od -An -c)
    file_bytes_wait 50 "$database" "$expected" || {
        printf 'saved:\n%s\nexpected:\n%s\n' "$(od -An -c <"$database")" "$expected" >&2
        fail "$1: the saved file is not the record as added"
    }
    file_quit "$main"
    unset LC_ALL LOCPATH
}

for language in C de_DE.UTF-8 fr_FR.UTF-8 tr_TR.UTF-8; do
    session "$language"
done
for language in de_DE.UTF-8 fr_FR.UTF-8 tr_TR.UTF-8; do
    cmp "$folder/C.tav" "$folder/$language.tav" || fail "$language saved other bytes than C"
done
echo "PASS"
