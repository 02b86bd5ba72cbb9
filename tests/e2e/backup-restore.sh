#!/bin/sh
# File > Backup... and File > Restore Backup... from the keyboard under a real window manager
# (openbox), on the sample inventory of examples/ with its photos and a receipt beside the
# camera's photo. At start the reminder says the sample was never backed up; Yes turns it off.
# The backup under its dated default name is listed by `unzip -l` with every file, tested by
# `unzip -t`, and its manifest's checksums are those of the files. Restored into another
# folder, the inventory opens there, every file equal to its original; the eye button starts
# the viewer with the restored photo, and the insurance report of the restored inventory
# draws every photo. Pictures of the dialogs and messages go to the output folder (default: a
# temporary one). Every wait is bounded.
# Usage: backup-restore.sh /path/to/tavimo [shots folder]
set -u
e2e_accessible=1
examples=$(realpath "$(dirname "$0")/../../examples")
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")

cd "$folder" || fail "no temporary folder"
mkdir home restored || fail "no folders"
cp -r "$examples/house.tav" "$examples/photos" home/ || fail "no sample"
cp "$examples/photos/camera.jpg" home/photos/camera-receipt.jpg || fail "no receipt"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s/viewer-args"\n' "$folder" >viewer.sh
chmod +x viewer.sh
# The sample's settings with this test's viewer for every photo (line 15); tav.cnf the same,
# naming the database and giving the window a place on the screen.
awk -v viewer="$folder/viewer.sh" 'BEGIN { RS = "\n\r"; ORS = "\n\r" }
    NR == 15 { print viewer; next } { print }' "$examples/house.cnf" >home/house.cnf
awk -v db="$folder/home/house.tav" 'BEGIN { RS = "\n\r"; ORS = "\n\r" }
    NR == 1 { print db; next } NR == 7 { print "0 600 1160 120 40"; next } { print }' \
    home/house.cnf >tav.cnf

until_true() {
    tries=$1
    shift
    until "$@"; do
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
        tries=$((tries - 1))
    done
}

# Waits up to 10 s for a message box whose text holds $1; prints its text.
message_wait() {
    a11y_text_wait 10 'Tavimo/2' "$1" || fail "no message saying '$1'"
}

wm_start
program_start "$program"
# 36 records never backed up: the reminder, once; Yes turns it off in the sidecar.
question=$(window_wait 150 '^Tavimo/2$') || fail "no reminder at start"
message_wait 'has never been backed up' >/dev/null
sleep 0.5
import -frame -window "$question" "$shots/backup-reminder.png" || fail "no picture"
press "$question" y
main=$(window_wait 150 "^Tavimo/2 - $folder/home/house.tav\$") || fail "no main window"
until_true 50 grep -q '"backupReminder": false' home/house.tavx || fail "the reminder is still on"
# The sidecar as the backup takes it: the backup adds its date afterwards.
sleep 0.2
cp home/house.tavx sidecar-before.tavx

# File > Backup...: the default name holds the database's name and today's date.
menu_pick "$main" alt+f b
save=$(window_wait 50 '^Backup$') || fail "no Backup file dialog"
sleep 0.5
import -frame -window "$save" "$shots/backup-dialog.png" || fail "no picture of the dialog"
press "$save" Return
window_gone 50 '^Backup$' || fail "the Backup dialog stayed open"
archive=home/house-$(date +%Y-%m-%d).zip
said=$(message_wait 'read back and every file checked') || fail "no message after the backup"
case "$said" in
*"Backed up 36 records and 10 files ("*") to:"*"$folder/$archive"*"read back and every file checked"*) ;;
*) fail "the backup's message: $said" ;;
esac
box=$(window_wait 50 '^Tavimo/2$') || fail "no message box"
import -frame -window "$box" "$shots/backup-message.png" || fail "no picture"
press "$box" Return
window_gone 50 '^Tavimo/2$' || fail "the message stayed open"
[ -s "$archive" ] || fail "no $archive"

# Any archive manager reads it: every file listed, every entry whole.
listed=$(unzip -Z1 "$archive" | sort | tr '\n' ' ')
want="inventory/house.cnf inventory/house.tav inventory/house.tavx manifest.json"
want="$want photos/bicycle.png photos/camera-receipt.jpg photos/camera.jpg photos/painting.png"
want="$want photos/piano.jpg photos/ring.jpg photos/television.jpg "
[ "$listed" = "$want" ] || fail "unzip -l lists: $listed"
unzip -l "$archive" >/dev/null || fail "unzip -l failed"
unzip -t "$archive" | grep -q '^No errors detected' || fail "unzip -t: $(unzip -t "$archive")"
unzip -p "$archive" manifest.json >manifest.json || fail "no manifest"
python3 - "$folder/home" <<'EOF' || fail "the manifest does not match the files"
import hashlib, json, sys
home = sys.argv[1]
m = json.load(open("manifest.json"))
assert m["records"] == 36, m["records"]
for e in m["entries"]:
    name = e["name"]
    path = home + "/" + (name[len("inventory/"):] if name.startswith("inventory/") else name)
    if name == "inventory/house.tavx":
        path = home + "/../sidecar-before.tavx"
    data = open(path, "rb").read()
    assert len(data) == e["size"] and hashlib.sha256(data).hexdigest() == e["sha256"], e
assert len(m["entries"]) == 10, len(m["entries"])
EOF

# File > Restore Backup...: the archive, then the folder to restore into.
menu_pick "$main" alt+f r
pick=$(window_wait 50 '^Restore Backup$') || fail "no Restore Backup file dialog"
press "$pick" ctrl+a
xdotool type --delay 10 "$folder/$archive"
press "$pick" Return
into=$(window_wait 50 '^Restore Into Folder$') || fail "no folder dialog"
press "$into" ctrl+a
xdotool type --delay 10 "$folder/restored"
sleep 0.5
import -frame -window "$into" "$shots/restore-folder-dialog.png" || fail "no picture"
press "$into" Return
window_gone 50 '^Restore Into Folder$' || fail "the folder dialog stayed open"
said=$(message_wait 'Restored 36 records') || fail "no message after the restore"
box=$(window_wait 50 '^Tavimo/2$') || fail "no message box"
import -frame -window "$box" "$shots/restore-message.png" || fail "no picture"
press "$box" Return
window_gone 50 '^Tavimo/2$' || fail "the message stayed open"
main=$(window_wait 50 "^Tavimo/2 - $folder/restored/house.tav\$") ||
    fail "the restored inventory is not open"
cmp sidecar-before.tavx restored/house.tavx || fail "the restored sidecar differs"
grep -q '"lastBackup": "'"$(date +%Y-%m-%d)"'"' home/house.tavx || fail "no date of the backup"
for f in house.tav photos/camera.jpg photos/camera-receipt.jpg photos/bicycle.png \
    photos/painting.png photos/piano.jpg photos/ring.jpg photos/television.jpg; do
    cmp "home/$f" "restored/$f" || fail "restored/$f differs"
done
[ "$(sed -n 1p restored/house.cnf | tr -d '\r')" = "$folder/restored/house.tav" ] ||
    fail "the restored settings name another database"
ls -a restored | grep -q '^\.tavimo-restore' && fail "a hidden folder is left: $(ls -a restored)"

# View photo on the Camera: with its receipt beside it, the Photos and Receipts window opens on
# the photo, and Enter starts the viewer with the restored photo.
menu_pick "$main" alt+s f
find=$(window_wait 50 '^TAV/2 - Find$') || fail "no Find dialog"
xdotool type --delay 20 'camera'
press "$find" Return
window_gone 30 '^TAV/2 - Find$' || fail "the Find dialog stayed open"
sleep 0.3
menu_pick "$main" alt+u p
strip=$(window_wait 50 '^TAV/2 - Photos and Receipts: ') || fail "no Photos and Receipts"
press "$strip" Return
until_true 50 test -s viewer-args || fail "the viewer was not started"
printf '%s\n' "$folder/restored/photos/camera.jpg" | cmp - viewer-args ||
    fail "viewer got: $(cat viewer-args)"
press "$strip" Escape
window_gone 30 '^TAV/2 - Photos and Receipts: ' || fail "Photos and Receipts stayed open"

# The insurance report of the restored inventory draws every photo.
menu_pick "$main" alt+p r
report=$(window_wait 50 '^Insurance Report$') || fail "no Insurance Report file dialog"
press "$report" ctrl+a
xdotool type --delay 10 "$folder/report.pdf"
press "$report" Return
window_gone 50 '^Insurance Report$' || fail "the file dialog stayed open"
until_true 100 sh -c 'pdfinfo report.pdf >/dev/null 2>&1' || fail "no report"
images=$(pdfimages -list report.pdf | tail -n +3 | wc -l)
[ "$images" -ge 6 ] || fail "the restored report draws $images images, not every photo"
pdftotext report.pdf - | grep -q 'Photo not found' && fail "a photo was not found"

file_quit "$main"
echo "PASS: $shots/backup-dialog.png $shots/restore-folder-dialog.png"
