#!/bin/sh
# Builds the locales that the language tests run under into folder $1, for LOCPATH: nothing
# on the system changes. A locale already there is kept.
# Usage: locales-build.sh FOLDER
set -eu
mkdir -p "$1"
for name in de_DE fr_FR tr_TR; do
    [ -f "$1/$name.UTF-8/LC_CTYPE" ] && continue
    localedef -i "$name" -f UTF-8 "$1/$name.UTF-8"
done
