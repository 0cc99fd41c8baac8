#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a fresh Wine prefix and leaves its wineserver running for the tests
# that follow (usage: wine_start.sh <wineserver>; WINEPREFIX names the prefix).
# The windows of the tests are real ones on Wine's null graphics driver: no
# display is needed, and nothing is drawn to one.
set -euo pipefail
wineserver=$1
"$wineserver" -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# Its output goes nowhere: CTest waits for every holder of a test's output to close it.
"$wineserver" -p </dev/null >/dev/null 2>&1
# The 64-bit prefix looks for a 32-bit rundll32 that Debian's wine64 lacks;
# the set-up is sound without it, so its chatter goes to a log.
wineboot -i </dev/null >"$WINEPREFIX/wineboot.log" 2>&1
# Wine's own fonts (Debian's fonts-wine: Tahoma, Marlett for the caption
# buttons, MS Sans Serif) where this Wine looks for a Windows PC's fonts: its
# dialogs and title bars then look as on Windows.
ln -sf /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
# Windows' dialog font is a sans serif: without one named for it, Wine picks a
# serif here that is wider than the font the forms are laid out for.
cat >"$WINEPREFIX/tamrix.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"="null"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="DejaVu Sans"
"MS Shell Dlg 2"="DejaVu Sans"
REG
wine regedit /S "$WINEPREFIX/tamrix.reg" </dev/null >>"$WINEPREFIX/wineboot.log" 2>&1
# The desktop that wineboot started keeps its driver until the server restarts.
"$wineserver" -k
"$wineserver" -w
"$wineserver" -p </dev/null >/dev/null 2>&1
# Wine's services and the desktop's own process start here, not in the first
# test that needs them, which would leave them holding its output open.
wineboot </dev/null >>"$WINEPREFIX/wineboot.log" 2>&1
wine explorer /desktop </dev/null >>"$WINEPREFIX/wineboot.log" 2>&1 &
