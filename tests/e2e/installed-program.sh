#!/bin/sh
# The installed program, as a desktop starts it: the build is installed into a prefix that
# differs from the configured one and holds a space, a quote, "$", "%" and a letter outside
# ASCII, and its desktop entry is launched with `gio launch`. The program must start in
# ~/Tavimo, find its help library in the installed data folder (no help warning; F1 shows the
# help window's text), and end from File > Quit. The README's command copies the sample
# inventory from the installed data folder, and File > Open opens it. The uninstall target
# then removes every installed file and folder, and nothing else. Runs under an X server
# (xvfb-run -a); every wait is bounded.
# Usage: installed-program.sh /path/to/tavimo /path/to/build [shots folder]
set -u
e2e_accessible=1
examples=$(realpath "$(dirname "$0")/../../examples")
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
build=$2
shots=$(shots_folder "${3:-}")

prefix="$folder/inv's \$HOME 100% Pro gramme Ä"
# A file of another program in a folder the install also writes to: the uninstall keeps it.
mkdir -p "$prefix/share/applications" && : >"$prefix/share/applications/other.desktop" ||
    fail "no folder at '$prefix'"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "install into '$prefix' failed"
entry="$prefix/share/applications/tavimo.desktop"
HOME="$folder/home"
export HOME
mkdir -p "$HOME"
cd "$folder" || fail "no temporary folder"
gio launch "$entry" >"$log" 2>&1 || fail "gio launch refused the entry"

# The greeting of a first start; its process must be the installed binary in ~/Tavimo.
tries=150
box=
while [ -z "$box" ] && [ "$tries" -gt 0 ]; do
    sleep 0.1
    box=$(xdotool search --onlyvisible --name '^Tavimo/2$' 2>/dev/null | head -n 1)
    tries=$((tries - 1))
done
[ -n "$box" ] || fail "the launched entry showed no window"
pid=$(xdotool getwindowpid "$box") || fail "no process for the greeting"
[ "$(readlink "/proc/$pid/exe")" = "$prefix/bin/tavimo" ] || fail "not the installed program"
[ "$(readlink "/proc/$pid/cwd")" = "$HOME/Tavimo" ] || fail "not started in ~/Tavimo"
a11y_text_wait 10 'Tavimo/2' 'Thank-you for trying out Tavimo/2' >/dev/null ||
    fail "the first box is not the greeting: $(a11y_text_wait 0 'Tavimo/2' '')"
press "$box" Return
main=$(window_wait 150 '^Tavimo/2 - Untitled$') || fail "no main window"

# F1: the help window with the main window's panel.
press "$main" F1
a11y_text_wait 10 'Tavimo/2' 'Tavimo/2 overview' >/dev/null || fail "F1 showed no help text"
import -window root "$shots/installed-help.png"
help=$(window_wait 50 '^Tavimo/2$') || fail "no help window"
press "$help" Escape
window_gone 30 '^Tavimo/2$' || fail "Escape left the help window open"

file_quit_launched() {
    menu_pick "$main" alt+f q
    program_end_wait "still running after File > Quit"
    pid=
}
file_quit_launched
[ -f "$HOME/Tavimo/tav.cnf" ] || fail "no settings file in ~/Tavimo"

# The README's first look, from the installed copy of the sample.
PATH="$prefix/bin:$PATH" sh -c 'mkdir -p ~/Tavimo &&
    cp -r "$(dirname "$(command -v tavimo)")/../share/tavimo/examples/." ~/Tavimo/' ||
    fail "the README's command did not copy the sample"
cmp "$HOME/Tavimo/house.tav" "$examples/house.tav" || fail "no sample database"
[ -f "$HOME/Tavimo/house.cnf" ] && [ -f "$HOME/Tavimo/photos/camera.jpg" ] ||
    fail "the sample's settings or photos were not copied"
gio launch "$entry" >"$log" 2>&1 || fail "gio launch refused the entry"
# The greeting again, then the main window.
tries=150
box=
while [ -z "$box" ] && [ "$tries" -gt 0 ]; do
    sleep 0.1
    box=$(xdotool search --onlyvisible --name '^Tavimo/2$' 2>/dev/null | head -n 1)
    tries=$((tries - 1))
done
[ -n "$box" ] || fail "the second start showed no window"
pid=$(xdotool getwindowpid "$box") || fail "no process for the greeting"
press "$box" Return
main=$(window_wait 150 '^Tavimo/2 - Untitled$') || fail "no main window at the second start"
menu_pick "$main" alt+f o
files=$(window_wait 50 '^Open$') || fail "no Open file dialog"
# The dialog starts in ~/Tavimo: the file's name alone opens the sample.
press "$files" ctrl+a
xdotool type --delay 10 "house.tav"
press "$files" Return
window_wait 50 "^Tavimo/2 - $HOME/Tavimo/house.tav\$" >/dev/null ||
    fail "File > Open did not open the sample: $(xdotool getwindowname "$main")"
import -window root "$shots/installed-sample.png"
file_quit_launched

# Uninstalled: only the other program's file and its folders are left.
cmake --build "$build" --target uninstall >/dev/null || fail "the uninstall target failed"
left=$(cd "$prefix" && find . | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = ". ./share ./share/applications ./share/applications/other.desktop " ] ||
    fail "left after uninstall: $left"
rm "$prefix/share/applications/other.desktop"
echo "PASS"
