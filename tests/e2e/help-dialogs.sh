#!/bin/sh
# The built program finds its help library beside itself: no help warning comes before the
# greeting, F1 opens the help window, and Help > Product info and Help > Telephone Support
# open their dialogs, which Enter closes. Screenshots go to the output folder (default: a
# temporary one). Run under an X server (xvfb-run -a); every wait is bounded.
# Usage: help-dialogs.sh /path/to/tavimo [shots folder]
set -u
e2e_accessible=1
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
shots=$(shots_folder "${2:-}")

cd "$folder" || fail "no temporary folder"
program_start "$program"

# The splash picture while it fades in.
sleep 0.6
import -window root "$shots/splash-on-screen.png"

# Only the greeting: had the library not been found, a warning would have come first.
box=$(window_wait 150 '^Tavimo/2$') || fail "no greeting box"
a11y_text_wait 10 'Tavimo/2' 'Thank-you for trying out Tavimo/2' >/dev/null ||
    fail "the first box is not the greeting: $(a11y_text_wait 0 'Tavimo/2' '' | cut -f 3 | tr '\n' '|')"
press "$box" Return
main=$(window_wait 150 '^Tavimo/2 - Untitled$') || fail "no main window"
window_gone 20 '^Tavimo/2$' || fail "a second box followed the first (help warning?)"
import -window root "$shots/main-window.png"

# F1 in the main window: the help window, titled like the product, with its index and the
# main window's panel, read through the accessibility interface (a message box has neither).
press "$main" F1
help=$(window_wait 50 '^Tavimo/2$') || fail "F1 opened no help window"
a11y_text_wait 10 'Tavimo/2' 'Tavimo/2 overview' >/dev/null ||
    fail "the window F1 opened shows no main-window help: $(a11y_text_wait 0 'Tavimo/2' '')"
a11y_text_wait 5 'Tavimo/2' 'Index' | grep -q 'push button' || fail "the help window has no Index button"
import -window root "$shots/help-window.png"
press "$help" Escape
window_gone 30 '^Tavimo/2$' || fail "Escape left the help window open"

for item in "p:TAV/2 - Product Information:product-info" "s:TAV/2 - Telephone Support:support"; do
    key=${item%%:*}
    rest=${item#*:}
    title=${rest%%:*}
    shot=${rest#*:}
    menu_pick "$main" alt+h "$key"
    dialog=$(window_wait 50 "^$title\$") || fail "no dialog '$title'"
    sleep 0.3
    import -window root "$shots/$shot-dialog.png"
    press "$dialog" Return
    window_gone 30 "^$title\$" || fail "Enter left '$title' open"
done

# File > Quit.
file_quit "$main"
echo "PASS"
