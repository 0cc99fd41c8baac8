#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The setup program's round trip under Wine, silent as an administrator runs
# it: it installs exactly the package's tree into Program Files with a
# Start-menu shortcut and an entry among the installed programs (version and
# publisher), the installed program opens its window, and the silent
# uninstaller leaves nothing behind; a file of the user's in the folder stays.
# Usage: installer.sh <cmake> <build folder> <wait_for_window.exe> <scratch folder>
set -euo pipefail
cmake=$1
build=$2
waiter=$3
work=$4
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

# Made before the tests (scripts/build-windows.sh), never while they run:
# building it here would relink the programs other tests are running.
setups=("$build"/tamrix-disk-creator-*-setup.exe)
[ ${#setups[@]} -eq 1 ] && [ -f "${setups[0]}" ] ||
  fail "no setup program in $build: make it first with $cmake --build $build --target tamrix_setup"
[ "${setups[0]}" -nt "$build/app/tamrix.exe" ] || fail "the setup program is older than tamrix.exe: make it again"
setup=${setups[0]}
version=$(basename "$setup" | sed 's/^tamrix-disk-creator-\(.*\)-setup\.exe$/\1/')
stage=$build/setup/stage
folder="$WINEPREFIX/drive_c/Program Files/Tamrix Disk Creator"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tamrix Disk Creator.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TamrixDiskCreator'
[ ! -e "$folder" ] || fail "the prefix has the program already"

# entry <value>: the uninstall entry's value, empty when there is none.
entry() {
  "$TAMRIX_WINE" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}

install() {
  "$TAMRIX_WINE" "$setup" /S </dev/null >"$work/setup.log" 2>&1 || fail "the setup program failed: $(cat "$work/setup.log")"
  [ -f "$folder/uninstall.exe" ] || fail "no uninstaller in $folder"
}

# The uninstaller runs on from a copy of itself in TEMP: wait for its work.
uninstall() {
  "$TAMRIX_WINE" "$folder/uninstall.exe" /S </dev/null >"$work/uninstall.log" 2>&1 || fail "the uninstaller failed"
  for _ in $(seq 1 120); do
    [ -e "$folder/uninstall.exe" ] || [ -n "$(entry DisplayName)" ] || return 0
    sleep 0.5
  done
  fail "the uninstaller did not finish"
}

install
diff -r --exclude=uninstall.exe "$stage" "$folder" >"$work/diff" || fail "the installed tree differs: $(head "$work/diff")"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
[ "$(entry DisplayVersion)" = "$version" ] || fail "the entry's version is '$(entry DisplayVersion)'"
[ "$(entry Publisher)" = "The Tamrix developers" ] || fail "the entry's publisher is '$(entry Publisher)'"
[ "$(entry DisplayName)" = "Tamrix Disk Creator" ] || fail "the entry's name is '$(entry DisplayName)'"
case "$(entry QuietUninstallString)" in *'uninstall.exe" /S') ;; *) fail "no quiet uninstall string" ;; esac

"$TAMRIX_WINE" "$folder/tamrix.exe" </dev/null >"$work/program.log" 2>&1 &
program=$!
status=0
WINEPATH= "$TAMRIX_WINE" "$waiter" "Tamrix Disk Creator" 60 || status=$?
wait "$program" || true
[ "$status" -eq 0 ] || fail "the installed program opened no window: $(cat "$work/program.log")"

uninstall
[ ! -e "$folder" ] || fail "left behind: $(cd "$folder" && find . | head)"
[ ! -e "$shortcut" ] || fail "the shortcut is left"
[ -z "$(entry DisplayName)" ] || fail "the uninstall entry is left"

# What the user put into the folder is no file of the setup program's.
install
echo "my notes" >"$folder/notes.txt"
uninstall
[ "$(cd "$folder" && find . | sort | tr '\n' ' ')" = ". ./notes.txt " ] || fail "the user's file went, or more stayed"
rm -rf "$folder"

echo "$(basename "$setup"): $(stat -c %s "$setup") bytes, installed, started and uninstalled"
