#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's picture of the Windows program as its packages install it
# (build-mingw/setup/stage/, which the setup program is made from; else
# build-mingw/app/) under Wine's X11 driver on a virtual X display, in a fresh prefix with Wine's
# own fonts, its title bar drawn by Wine as Windows draws it, saved as
# docs/window-windows.png.
#   scripts/screenshot-windows.sh [picture.png]
# Needs the Windows build (scripts/build-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/window-windows.png}
program=build-mingw/setup/stage/tamrix.exe
[ -f "$program" ] || program=build-mingw/app/tamrix.exe
[ -f "$program" ] || { echo "no $program: run scripts/build-windows.sh" >&2; exit 1; }
work=$(mktemp -d)
xvfb=""
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

g++ -std=c++17 -fPIC tests/windows/grab_screen.cpp $(pkg-config --cflags --libs Qt6Gui) -o "$work/grab_screen"
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display") WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
wineboot -i >/dev/null 2>&1
ln -sf /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
# Wine draws the window's frame itself, as no window manager runs here.
cat >"$work/x11.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"
REG
wine regedit /S "$work/x11.reg" >/dev/null 2>&1
wineserver -w
wine "$program" >/dev/null 2>&1 &
geometry=""
for _ in $(seq 1 100); do
  geometry=$(xwininfo -root -tree | sed -n 's/.*"Tamrix Disk Creator v[^"]*": ("tamrix.exe" "tamrix.exe")  \([0-9]*x[0-9]*+[0-9]*+[0-9]*\).*/\1/p' | head -n1)
  [ -n "$geometry" ] && break
  sleep 0.2
done
[ -n "$geometry" ] || { echo "the window did not open" >&2; exit 1; }
sleep 2  # its first paint and the later pages
IFS='x+' read -r width height x y <<<"$geometry"
QT_QPA_PLATFORM=xcb "$work/grab_screen" "$out" "$x" "$y" "$width" "$height" 2>/dev/null
echo "$out: ${width}x${height}"
