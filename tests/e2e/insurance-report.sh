#!/bin/sh
# Print > Insurance Report… from the keyboard under a real window manager (openbox), on the
# sample inventory of examples/ with its photos: a name typed without ".pdf" and Return
# write <name>.pdf, whose cover holds the record and piece counts and the totals (summed here
# from the database file itself), with one image for each photo, real text and embedded
# fonts, and "Page N of M" on every page. Asked again for the same name, No keeps the old file and
# Yes replaces it. Pictures of the Save dialog, the cover and a page of records go to the
# output folder (default: a temporary one). Every wait is bounded.
# Usage: insurance-report.sh /path/to/tavimo [shots folder]
set -u
examples=$(realpath "$(dirname "$0")/../../examples")
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")

cd "$folder" || fail "no temporary folder"
cp -r "$examples/house.tav" "$examples/house.cnf" "$examples/house.tavx" "$examples/photos" . || fail "no sample"
# tav.cnf is the sample's settings (its groups and its photo folder "photos"), naming the
# sample as the last database and giving the window a place on the screen.
awk -v db="$folder/house.tav" 'BEGIN { RS = "\n\r"; ORS = "\n\r" }
    NR == 1 { print db; next } NR == 7 { print "0 600 1160 120 40"; next } { print }' \
    house.cnf >tav.cnf

# Waits up to 10 s until file $1 exists with a size that holds still.
file_settled() {
    tries=100
    last=-1
    while :; do
        size=$(stat -c %s "$1" 2>/dev/null || echo -1)
        [ "$size" -gt 0 ] && [ "$size" = "$last" ] && return 0
        [ "$tries" -gt 0 ] || return 1
        last=$size
        sleep 0.1
        tries=$((tries - 1))
    done
}

# Print > Insurance Report…, then waits for its Save dialog; sets $save.
report_dialog() {
    menu_pick "$main" alt+p r
    save=$(window_wait 50 '^Insurance Report$') || fail "no Insurance Report file dialog"
}

wm_start
main_start "$folder/house.tav"

report_dialog
sleep 0.5
import -frame -window "$save" "$shots/report-save-dialog.png" || fail "no picture of the dialog"
xdotool type --delay 10 "insurance"
press "$save" Return
window_gone 50 '^Insurance Report$' || fail "the file dialog stayed open"
file_settled insurance.pdf || fail "no insurance.pdf"
[ ! -e insurance ] || fail "a file without .pdf was written"

# The expected figures, from the database: quantity x amount, a quantity of 0 or none as 1.
expected=$(awk -F'^' '{ q = int($11); if (q == 0) q = 1; n++; p += q; c += q * $3; v += q * $4 }
    END { printf "Records listed %d|Pieces listed %d|Cost (new) %.2f|Value (today) %.2f|", n, p, c, v
          printf "Whole inventory %d %d %.2f %.2f", n, p, c, v }' house.tav)
cover=$(pdftotext -layout -f 1 -l 1 insurance.pdf - | tr -s ' \n' '  ')
old_ifs=$IFS
IFS='|'
for want in $expected "Database house.tav" "Group listed All items in database" \
    "Living room" "Garage & garden"; do
    case "$cover" in
    *"$want"*) ;;
    *) fail "the cover lacks '$want': $cover" ;;
    esac
done
IFS=$old_ifs

pages=$(pdfinfo insurance.pdf | sed -n 's/^Pages: *//p')
[ "$pages" -ge 3 ] || fail "only $pages pages"
page=1
while [ "$page" -le "$pages" ]; do
    pdftotext -layout -f "$page" -l "$page" insurance.pdf - | grep -q "Page $page of $pages" ||
        fail "page $page has no 'Page $page of $pages'"
    page=$((page + 1))
done
# One image for each of the six photos, in the shape of its file.
images=$(pdfimages -list insurance.pdf | tail -n +3 | wc -l)
[ "$images" -eq 6 ] || fail "$images images, not one for each of the 6 photos"
pdffonts insurance.pdf | tail -n +3 | awk '$(NF - 4) != "yes" { bad = 1 } END { exit bad }' ||
    fail "a font is not embedded: $(pdffonts insurance.pdf)"
# Every record is there with its fields: each serial number of the database.
all=$(pdftotext -layout insurance.pdf -)
for serial in $(awk -F'^' '$2 != "" { print $2 }' house.tav); do
    case "$all" in
    *"$serial"*) ;;
    *) fail "serial number $serial is not in the report" ;;
    esac
done

pdftoppm -png -r 70 -singlefile -f 1 -l 1 insurance.pdf "$shots/report-cover" || fail "no picture"
photo_page=$(for p in $(seq 2 "$pages"); do
    n=$(pdfimages -f "$p" -l "$p" -list insurance.pdf | tail -n +3 | wc -l)
    [ "$n" -gt 0 ] && { echo "$p"; break; }
done)
pdftoppm -png -r 70 -singlefile -f "$photo_page" -l "$photo_page" insurance.pdf \
    "$shots/report-records" ||
    fail "no picture"

# The same name again: No asks for another name (Escape gives up) and keeps the file; Yes
# replaces it with a new report.
cp insurance.pdf first.pdf
report_dialog
xdotool type --delay 10 "insurance.pdf"
press "$save" Return
question=$(window_wait 50 '^Tavimo/2$') || fail "no overwrite question"
press "$question" n
save=$(window_wait 50 '^Insurance Report$') || fail "No did not ask for another name"
press "$save" Escape
window_gone 50 '^Insurance Report$' || fail "the file dialog stayed open"
cmp -s insurance.pdf first.pdf || fail "No changed the old file"
touch -d '2000-01-01' insurance.pdf
report_dialog
xdotool type --delay 10 "insurance.pdf"
press "$save" Return
question=$(window_wait 50 '^Tavimo/2$') || fail "no overwrite question"
press "$question" y
tries=100
until [ "$(stat -c %Y insurance.pdf)" -gt 946771200 ] && file_settled insurance.pdf; do
    [ "$tries" -gt 0 ] || fail "Yes did not replace the file"
    sleep 0.1
    tries=$((tries - 1))
done
[ "$(pdfinfo insurance.pdf | sed -n 's/^Pages: *//p')" = "$pages" ] || fail "the new report"
ls -a | grep -q '^insurance\.pdf\..' && fail "a temporary file is left: $(ls -a)"

file_quit "$main"
echo "PASS: $shots/report-cover.png $shots/report-records.png"
