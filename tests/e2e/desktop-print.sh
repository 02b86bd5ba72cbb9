#!/bin/sh
# Printing to the desktop from the keyboard alone, under a real window manager (openbox):
# Setup > Printing chooses the eighth port, Printer, and Accept stores port 8; Print > All
# Records opens the print dialog, where "Print to File (PDF)" takes a typed file name and
# Print writes the PDF. Its text, read back with pdftotext, is the records' printout line for
# line, page for page. A second Print > All Records finds the dialog on the same file, and
# Cancel there writes nothing. Screenshots of Print Record Setup with its eight ports, the
# print dialog and the PDF's first page go to the folder given as $2.
# Runs under an X server (xvfb-run -a); every wait is bounded.
# Usage: desktop-print.sh /path/to/tavimo [screenshot-folder]
set -u
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")
# No printing system answers here: the dialog offers Print to File, and the machine's own
# printers stay out of the test.
export CUPS_SERVER="$folder/no-cups.sock"

wm_start
cd "$folder" || fail "no temporary folder"
database=$folder/house.tav
printf '%s\n' \
    'Lamp^A1^40.00^35^12^Jun^1990^Store^^^1^^^^^^^0^0^0^0^0' \
    'Camera^B2^125.00^90^5^Mar^1994^Shop^^^1^1 year^^^^^^0^0^0^0^0' \
    'Radio^C3^19.99^10^1^Jan^1993^^^^2^^^^^^^0^0^0^0^0' \
    'Bicycle^D4^250.00^100^15^Mar^1992^^^^1^^^^^^^0^0^0^0^0' >"$database"
# Item at column 1 and Serial # at column 20 of line 1, headings on, 6 lines to a page, no
# lines between records, port LPT1.
printf '%s\n\r' "$database" '1 2 0 0 3 0 0 0 0 0 4 0 0 0' '1 0 0 0 0 0 1 1 2 3 0 1 0' \
    '1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 ' '1 20 0 0 0 0 0 0 0 0 0 0 0 0 0 ' '6 0 1 1 0 1 78' \
    '0 320 600 100 40' >"$folder/tav.cnf"
cp "$folder/tav.cnf" "$folder/house.cnf"

main_start "$database"

# Setup > Printing: from the first control, Shift+Tab four times reaches the checked port
# (LPT1) past Help, Cancel and Accept; Down three times moves to LPT2, LPT3 and Printer.
menu_pick "$main" alt+e p
window_wait 50 '^TAV/2 - Print Record Setup$' >/dev/null || fail "no Print Record Setup dialog"
sleep 0.3
xdotool key --clearmodifiers shift+Tab shift+Tab shift+Tab shift+Tab
sleep 0.2
xdotool key --clearmodifiers Down Down Down
sleep 0.3
import -window root "$shots/print-record-setup-ports.png"
xdotool key --clearmodifiers Return
window_gone 50 '^TAV/2 - Print Record Setup$' || fail "Print Record Setup still open after Enter"
for f in tav.cnf house.cnf; do
    page=$(tr -d '\r' <"$folder/$f" | sed -n 6p)
    [ "$page" = "6 0 8 1 0 1 78" ] || fail "$f line 6 after choosing Printer is '$page'"
done

# Print > All Records: the print dialog. Alt+F goes to its output file, which takes the typed
# name; Enter prints.
pdf=$folder/inventory.pdf
menu_pick "$main" alt+p a
dialog=$(window_wait 50 '^Print$') || fail "no print dialog"
sleep 0.3
press "$dialog" alt+f
sleep 0.2
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$pdf"
sleep 0.2
import -window root "$shots/print-dialog.png"
xdotool key --clearmodifiers Return
window_gone 50 '^Print$' || fail "print dialog still open after Enter"

# The PDF's text, page by page, each page ended by a line "=== page". pdftotext reads it in
# its fixed-pitch layout with the grid's own pitch, measured on the first word (the heading
# "Item", in the first column), and the left margin's columns are taken off.
pdf_pages() {
    box=$(pdftotext -bbox -l 1 "$1" - | grep -m 1 '<word ')
    pitch=$(echo "$box" | sed 's/.*xMin="\([0-9.]*\)".*xMax="\([0-9.]*\)".*>\(.*\)<\/word>.*/\1 \2 \3/' |
        awk '{ printf "%.6f %d", ($2 - $1) / length($3), int($1 / (($2 - $1) / length($3)) + 0.5) }')
    set -- "$1" $pitch
    pdftotext -layout -fixed "$2" -enc UTF-8 "$1" - | awk -v margin="$3" '
        { n = split($0, parts, "\f"); if (n == 0) { n = 1; parts[1] = "" }
          for (i = 1; i <= n; i++) {
              if (i > 1) { for (j = 1; j <= kept; j++) print lines[j]; print "=== page"; kept = 0; count = 0 }
              line = substr(parts[i], margin + 1); sub(/ +$/, "", line)
              if (i == n && parts[i] == "" && n > 1) continue
              lines[++count] = line; if (line != "") kept = count
          } }'
}
printf '%s\n' 'Item               Serial #' '____________________________' '' \
    'Bicycle            D4' 'Camera             B2' 'Lamp               A1' '=== page' \
    'Item               Serial #' '____________________________' '' \
    'Radio              C3' '=== page' >"$folder/expected.txt"
tries=100
until [ -s "$pdf" ] && pdf_pages "$pdf" >"$folder/got.txt" 2>/dev/null &&
    cmp -s "$folder/got.txt" "$folder/expected.txt"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || {
        diff "$folder/expected.txt" "$folder/got.txt" >&2
        fail "the PDF does not hold the printout"
    }
    sleep 0.1
done
ls "$folder" | grep -v -e '^house\.' -e '^tav\.cnf$' -e '^inventory\.pdf$' -e '\.txt$' |
    grep -q . && fail "files left beside the PDF: $(ls "$folder")"
pdftoppm -png -r 60 -f 1 -l 1 "$pdf" "$shots/pdf-page" || fail "pdftoppm failed"

# Again: the dialog shows the same file; Cancel (Escape) writes nothing.
cp "$pdf" "$folder/first.pdf.txt"
menu_pick "$main" alt+p a
dialog=$(window_wait 50 '^Print$') || fail "no print dialog the second time"
sleep 0.3
press "$dialog" Escape
window_gone 50 '^Print$' || fail "print dialog still open after Escape"
cmp -s "$pdf" "$folder/first.pdf.txt" || fail "Cancel in the print dialog changed the PDF"

file_quit "$main"
echo "PASS"
