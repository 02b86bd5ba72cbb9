#!/bin/sh
# Installs what is missing, builds Tavimo/2 and starts it in the inventory folder ~/Tavimo.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/tools/install-deps.sh"
sh "$top/tools/build.sh"
mkdir -p "$HOME/Tavimo"
cd "$HOME/Tavimo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found; starting Tavimo/2 on a virtual X server (xvfb-run)."
    exec xvfb-run -a "$top/build/app/tavimo"
fi
exec "$top/build/app/tavimo"
