#!/bin/sh
# The claim file from the keyboard under a real window manager (openbox), on the sample
# inventory with its photos: Setup > Report Setup filled in (owner, address, currency, a
# policy with a contents limit below the inventory's value) writes house.tavx beside the
# database; Change on the Armchair, whose Photo's Find picks three files at once (a photo in
# the photo folder, a serial label and a PDF receipt from a scans folder), copies the two
# into the photo folder under the photo's name; Update > Photos and Receipts shows the three;
# Search > Warranties Ending lists an ended warranty; Print > Insurance Report writes the
# report, read back with pdftotext and pdfimages: the owner, the policy and its warning, the
# proof summary, the Armchair's photos and receipt, the page numbers. Pictures of each
# window and of the report's cover and the Armchair's page go to the output folder.
# Usage: claim-file.sh /path/to/tavimo [shots folder]
set -u
e2e_accessible=1
examples=$(realpath "$(dirname "$0")/../../examples")
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")

cd "$folder" || fail "no temporary folder"
cp -r "$examples/house.tav" "$examples/house.cnf" "$examples/house.tavx" "$examples/photos" . || fail "no sample"
awk -v db="$folder/house.tav" 'BEGIN { RS = "\n\r"; ORS = "\n\r" }
    NR == 1 { print db; next } NR == 7 { print "0 600 1160 120 40"; next } { print }' \
    house.cnf >tav.cnf
# The Armchair's photo in the photo folder; its serial label and receipt scanned elsewhere.
mkdir scans
cp photos/camera.jpg photos/armchair.jpg
convert -size 300x200 xc:'#d0d0d0' -fill black -draw 'rectangle 20,60 280,140' scans/label.png ||
    fail "no label picture"
python3 - scans/receipt.pdf <<'PY' || fail "no receipt"
import sys
stream = b"BT /F1 24 Tf 40 300 Td (RECEIPT ARMCHAIR 899.00) Tj ET"
objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
           b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Contents 4 0 R"
           b" /Resources << /Font << /F1 5 0 R >> >> >>",
           b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream",
           b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
out = bytearray(b"%PDF-1.4\n")
offsets = []
for i, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
for o in offsets:
    out += b"%010d 00000 n \n" % o
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
open(sys.argv[1], "wb").write(out)
PY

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
shot() { import -frame -window "$1" "$shots/$2" || fail "no picture $2"; }

wm_start
main_start "$folder/house.tav"

# Setup > Report Setup: the fields in tab order, the first policy's number, insurer and limit.
menu_pick "$main" alt+e r
setup=$(window_wait 50 '^TAV/2 - Report Setup$') || fail "no Report Setup"
sleep 0.3
xdotool type --delay 10 "Ann Lee"
xdotool key --clearmodifiers Tab
xdotool type --delay 10 "12 Elm Road"
xdotool key --clearmodifiers Return
xdotool type --delay 10 "Springfield"
xdotool key --clearmodifiers Tab
xdotool type --delay 10 "EUR"
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 10 "HO-448213"
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 10 "Riverside Mutual"
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 10 "5000"
sleep 0.2
shot "$setup" claim-report-setup.png
press "$setup" Return
window_gone 50 '^TAV/2 - Report Setup$' || fail "Report Setup stayed open"
file_settled house.tavx || fail "no house.tavx"
python3 -c 'import json, sys; d = json.load(open("house.tavx"))
sys.exit(0 if d["owner"] == "Ann Lee" and d["currency"] == "EUR" and
         d["policies"][0] == {"number": "HO-448213", "insurer": "Riverside Mutual",
                              "contentsLimit": 5000.0} else 1)' ||
    fail "house.tavx holds: $(cat house.tavx)"

# Change the Armchair (the first row): its Photo's Find picks three files at once.
menu_pick "$main" alt+u c
change=$(window_wait 50 '^TAV/2 - Change A Record$') || fail "no Change dialog"
sleep 0.3
a11y_text_wait 10 '^TAV/2 - Change A Record$' 'Armchair' >/dev/null || fail "Change is not on the Armchair"
# Item, then 17 fields and the View button to the Find button.
i=0
while [ "$i" -lt 18 ]; do
    xdotool key --clearmodifiers Tab
    i=$((i + 1))
done
xdotool key --clearmodifiers space
find=$(window_wait 50 '^Select MultiMedia files/objects$') || fail "no Find dialog"
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "\"armchair.jpg\" \"$folder/scans/label.png\" \"$folder/scans/receipt.pdf\""
press "$find" Return
window_gone 50 '^Select MultiMedia files/objects$' || fail "the Find dialog stayed open"
copied=$(window_wait 50 '^Tavimo/2$') || fail "no message naming the copies"
a11y_text_wait 10 '^Tavimo/2$' 'armchair-receipt.pdf' >/dev/null ||
    fail "the message does not name the receipt's copy"
shot "$copied" claim-copies-message.png
press "$copied" Return
window_gone 50 '^Tavimo/2$' || fail "the message stayed open"
[ -f photos/armchair-label.png ] && [ -f photos/armchair-receipt.pdf ] ||
    fail "no copies in photos: $(ls photos)"
cmp -s scans/receipt.pdf photos/armchair-receipt.pdf || fail "the copy differs"
[ -f scans/receipt.pdf ] || fail "the receipt was moved"
# Back in the dialog once the message has gone and the dialog has the focus again.
tries=50
until [ "$(xdotool getactivewindow 2>/dev/null)" = "$change" ]; do
    [ "$tries" -gt 0 ] || fail "the Change dialog did not get the focus back"
    sleep 0.1
    tries=$((tries - 1))
done
# Enter presses Change, which keeps the dialog open; Escape closes it.
press "$change" Return
sleep 0.5
press "$change" Escape
window_gone 50 '^TAV/2 - Change A Record$' || fail "Change stayed open"

# Update > Photos and Receipts: the Armchair's three files.
menu_pick "$main" alt+u e
strip=$(window_wait 50 '^TAV/2 - Photos and Receipts: Armchair$') || fail "no Photos and Receipts"
a11y_text_wait 10 '^TAV/2 - Photos and Receipts: Armchair$' '3 files' >/dev/null ||
    fail "the strip does not hold three files"
sleep 0.5
shot "$strip" claim-photos-and-receipts.png
press "$strip" Escape
window_gone 50 '^TAV/2 - Photos and Receipts' || fail "the strip stayed open"

# Search > Warranties Ending: the Kettle's year ended long ago.
menu_pick "$main" alt+s w
ending=$(window_wait 50 '^TAV/2 - Warranties Ending$') || fail "no Warranties Ending"
a11y_text_wait 10 '^TAV/2 - Warranties Ending$' 'ended 15 Jan 2024' >/dev/null ||
    fail "the Kettle's ended warranty is not listed"
sleep 0.3
shot "$ending" claim-warranties-ending.png
press "$ending" Escape
window_gone 50 '^TAV/2 - Warranties Ending$' || fail "the list stayed open"

# Print > Insurance Report.
menu_pick "$main" alt+p r
save=$(window_wait 50 '^Insurance Report$') || fail "no Insurance Report file dialog"
sleep 0.5
xdotool type --delay 10 "claim"
press "$save" Return
window_gone 50 '^Insurance Report$' || fail "the file dialog stayed open"
file_settled claim.pdf || fail "no claim.pdf"

cover=$(pdftotext -layout -f 1 -l 1 claim.pdf - | tr -s ' \n' '  ')
for want in "Owner Ann Lee" "Address 12 Elm Road" "Springfield" "Currency EUR" \
    "exceeds the contents limit of Policy HO-448213, Riverside Mutual, 5000.00 EUR" \
    "Records listed 36"; do
    case "$cover" in
    *"$want"*) ;;
    *) fail "the cover lacks '$want': $cover" ;;
    esac
done
all=$(pdftotext -layout claim.pdf - | tr -s ' \n' '  ')
cp claim.pdf "$shots/claim.pdf"
for want in "No photo: 29 of 36 items" "No receipt: 35 of 36 items" "armchair-label.png" \
    "armchair-receipt.pdf" "Declaration"; do
    case "$all" in
    *"$want"*) ;;
    *) fail "the report lacks '$want'" ;;
    esac
done
pages=$(pdfinfo claim.pdf | sed -n 's/^Pages: *//p')
page=1
while [ "$page" -le "$pages" ]; do
    pdftotext -layout -f "$page" -l "$page" claim.pdf - | grep -q "Page $page of $pages" ||
        fail "page $page has no 'Page $page of $pages'"
    page=$((page + 1))
done
# The six photos of the sample, the Armchair's two and its receipt's page.
images=$(pdfimages -list claim.pdf | tail -n +3 | wc -l)
[ "$images" -eq 9 ] || fail "$images images, not 9"
armchair=$(for p in $(seq 2 "$pages"); do
    pdftotext -f "$p" -l "$p" claim.pdf - | grep -q "armchair-receipt.pdf" && { echo "$p"; break; }
done)
[ -n "$armchair" ] || fail "no page with the Armchair"
pdftoppm -png -r 70 -singlefile -f 1 -l 1 claim.pdf "$shots/claim-cover" || fail "no picture"
pdftoppm -png -r 70 -singlefile -f "$armchair" -l "$armchair" claim.pdf "$shots/claim-armchair" ||
    fail "no picture"

menu_pick "$main" alt+f q
question=$(window_wait 30 '^Tavimo/2$') && press "$question" Escape
# The Change is unsaved: Quit asks; the Cancel button discards it.
if [ -n "${question:-}" ]; then
    menu_pick "$main" alt+f q
    question=$(window_wait 50 '^Tavimo/2$') || fail "no unsaved-changes question"
    press "$question" Tab space
fi
program_end_wait "still running after File > Quit"
wait "$pid"
pid=
echo "PASS: $shots/claim-cover.png $shots/claim-armchair.png"
