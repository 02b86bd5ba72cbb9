#!/bin/sh
# A last database that is no regular file (the device /dev/zero, a FIFO that nobody
# writes) no longer hangs the start: the greeting comes, then the untitled main window,
# and File > Quit ends the program.
# Runs under an X server (xvfb-run -a); every wait is bounded.
# Usage: unusual-database.sh /path/to/tavimo [screenshot folder]
set -u
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")

cd "$folder" || fail "no temporary folder"
mkfifo pipe.tav || fail "no FIFO"
for database in /dev/zero "$folder/pipe.tav"; do
    printf '%s\n\r' "$database" >tav.cnf
    program_start "$program"
    box=$(window_wait 150 '^Tavimo/2$') || fail "no greeting with $database as the last database"
    name=$(basename "$database")
    import -window root "$shots/unusual-$name.png"
    press "$box" Return
    main=$(window_wait 150 '^Tavimo/2 - Untitled$') || fail "no untitled main window ($database)"
    file_quit "$main"
done
echo "PASS"
