#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, installs it on this machine, proves that the
# installed program works, and removes the package again:
#   scripts/test_package.sh [build-dir]      (build/ by default; needs its tests built)
#   1. scripts/package.sh builds the package and runs lintian, failing on
#      warnings; the binaries are hardened (PIE, BIND_NOW, RELRO, checked calls);
#   2. apt-get installs it;
#   3. the menu entry and the metainfo validate as installed;
#   4. the installation data are the router system's (TAMRIX_ROUTER_DATA, else
#      router/build.sh), with its licence notices in the documents and the
#      stand-ins beside them in stand-ins/; the
#      whole-build tests run on the installed folder, found through the real
#      path of the installed command;
#   5. the installed tamrix-mkdisk builds a disk that boots from the example
#      answers, and one from the stand-ins with --data;
#   6. the installed command starts on a virtual X display and shows its window;
#   7. the package is removed, also when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
package=tamrix-disk-creator
folder=/usr/lib/$package

# Other checkouts on this machine may test their package at the same time:
# one at a time, or one would remove the package under the other's tests.
exec 9>"/run/lock/$package-test.lock"
flock 9

if [ -z "${TAMRIX_ROUTER_DATA:-}" ]; then TAMRIX_ROUTER_DATA=$(router/build.sh | tail -n 1); fi
export TAMRIX_ROUTER_DATA
deb=$(scripts/package.sh "$build" | tail -n 1)
echo "package: $deb"
# lintian again on its own, so a warning fails the test whatever package.sh does.
lintian --fail-on error,warning --tag-display-limit 0 "$deb"

# The hardening as the package carries it: every ELF file position-independent,
# its relocations bound at start and then read-only; the checked calls of
# _FORTIFY_SOURCE in the command that has calls to check.
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
while IFS= read -r -d '' binary; do
  [ "$(head -c 4 "$binary" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
  headers=$(readelf -W -h -d -l "$binary")
  # The router's kernel modules are installation data for another machine.
  grep -q 'Type:.*REL' <<<"$headers" && continue
  grep -q 'Type:.*DYN' <<<"$headers" || { echo "$binary is not position-independent" >&2; exit 1; }
  grep -q 'BIND_NOW' <<<"$headers" || { echo "$binary is not bound at start (-z now)" >&2; exit 1; }
  grep -q 'GNU_RELRO' <<<"$headers" || { echo "$binary has no read-only relocations (-z relro)" >&2; exit 1; }
done < <(find "$unpacked" -type f -print0)
symbols=$(readelf -W --dyn-syms "$unpacked$folder/tamrix-mkdisk")
grep -q '__[a-z]*_chk@' <<<"$symbols" ||
  { echo "tamrix-mkdisk calls no checked function: built without _FORTIFY_SOURCE" >&2; exit 1; }
rm -rf "$unpacked"

apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q "$@"; }
remove() { apt_get purge "$package" >/dev/null; }
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then remove; fi
trap remove EXIT
apt_get install --no-install-recommends "$deb" >/dev/null

desktop-file-validate "/usr/share/applications/$package.desktop"
appstreamcli validate --no-net /usr/share/metainfo/org.example.tamrix.diskcreator.metainfo.xml
for icon in scalable/apps/$package.svg 16x16/apps/$package.png 256x256/apps/$package.png; do
  test -f "/usr/share/icons/hicolor/$icon"
done
test "$(readlink -f "/usr/bin/$package")" = "$folder/tamrix"
# The user's documents: the README, the example answers file, the man pages.
cmp README.md "/usr/share/doc/$package/README.md"
cmp examples/router.ini "/usr/share/doc/$package/router.ini"
for page in man/*.1; do test -f "/usr/share/man/man1/$(basename "$page").gz"; done
# The router system's licence notices, naming every source package its build
# used (the build's record beside its folder).
sources=$(sed -n 's/^source=//p' "$TAMRIX_ROUTER_DATA.steps")
test -n "$sources"
while read -r source version; do
  grep -qxF "==== $source $version (Debian source package)" "/usr/share/doc/$package/ROUTER-NOTICES.txt" ||
    { echo "ROUTER-NOTICES.txt names no $source $version" >&2; exit 1; }
done <<<"$sources"

# The router system as built, and the stand-ins as the build tree holds them.
for part in data files images; do
  diff -r "$TAMRIX_ROUTER_DATA/$part" "$folder/$part"
  diff -r "$build/app/$part" "$folder/stand-ins/$part"
done
export QT_QPA_PLATFORM=offscreen TAMRIX_TEST_APP_DIR=$folder TAMRIX_TEST_PROGRAM=/usr/bin/$package
TAMRIX_TEST_APP_DIR=$folder/stand-ins "$build/tests/unit_test_installdata"
"$build/tests/e2e_test_disk_build"
unset QT_QPA_PLATFORM TAMRIX_TEST_APP_DIR TAMRIX_TEST_PROGRAM

# The installed command line program builds a disk from the installed folder too.
scratch=$(mktemp -d)
if [ -x /usr/bin/tamrix-mkdisk ]; then
  install -m 600 examples/router.ini "$scratch/router.ini"
  TEMP=$scratch /usr/bin/tamrix-mkdisk --answers "$scratch/router.ini" --drive "$scratch/floppy.img" --quiet \
    >"$scratch/made.log"
  MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mtype -i "$scratch/floppy.img" ::/config/tamrix.cfg | grep -qx 'INETTYPE=PPPOE'
  # A 2.88 MB disk that boots, named whole with its next step.
  test "$(stat -c %s "$scratch/floppy.img")" = 2949120
  grep -qx "Written to the image file $scratch/floppy.img." "$scratch/made.log" && grep -q '^Next: ' "$scratch/made.log" &&
    ! grep -q 'will not boot' "$scratch/made.log" || { cat "$scratch/made.log" >&2; exit 1; }
  # The stand-ins beside it make a 1.44 MB disk that says it will not boot.
  TEMP=$scratch /usr/bin/tamrix-mkdisk --answers "$scratch/router.ini" --drive "$scratch/standin.img" \
    --data "$folder/stand-ins" --quiet >"$scratch/standin.log"
  test "$(stat -c %s "$scratch/standin.img")" = 1474560
  grep -q 'will not boot' "$scratch/standin.log" || { cat "$scratch/standin.log" >&2; exit 1; }
  # Its own base image is never drive A:, and stays as it was installed.
  sum=$(md5sum <"$folder/images/tamrix.img")
  status=0
  TEMP=$scratch /usr/bin/tamrix-mkdisk --answers "$scratch/router.ini" --drive "$folder/images/tamrix.img" --quiet \
    >"$scratch/own.log" 2>&1 || status=$?
  grep -q "is one of this program's own files" "$scratch/own.log" && test "$status" = 2 ||
    { cat "$scratch/own.log" >&2; echo "the installed base image was taken as drive A:" >&2; exit 1; }
  test "$(md5sum <"$folder/images/tamrix.img")" = "$sum"
  # Another user trying the installed example (it holds an ISP password and
  # every user may read it) is told to copy it, not to chmod a file that is
  # not theirs.
  chmod 1777 "$scratch"
  setpriv --reuid=65534 --regid=65534 --clear-groups env TEMP="$scratch" HOME="$scratch" \
    /usr/bin/tamrix-mkdisk --answers "/usr/share/doc/$package/router.ini" --dry-run --quiet >"$scratch/other.log" 2>&1 || true
  grep -q "so copy it to a file of your own first: install -m 600 /usr/share/doc/$package/router.ini router.ini" \
    "$scratch/other.log" && ! grep -q 'chmod 600 /usr/share' "$scratch/other.log" ||
    { cat "$scratch/other.log" >&2; echo "the installed example's warning asks for a chmod" >&2; exit 1; }
fi
rm -rf "$scratch"

# The main window's caption shows only after a start-up without an error box.
scratch=$(mktemp -d)
cat > "$scratch/start.sh" <<'SCRIPT'
set -u
TEMP=$1 HOME=$1 "/usr/bin/tamrix-disk-creator" >"$1/program.log" 2>&1 &
program=$!
shown=1
for _ in $(seq 100); do
  if xwininfo -root -tree | grep -q '"Tamrix Disk Creator v2.13.0"'; then shown=0; break; fi
  sleep 0.2
done
kill "$program"
wait "$program" 2>/dev/null
exit $shown
SCRIPT
if ! xvfb-run -a sh "$scratch/start.sh" "$scratch"; then
  echo "the installed program showed no window:" >&2
  cat "$scratch/program.log" >&2
  rm -rf "$scratch"
  exit 1
fi
rm -rf "$scratch"
echo "installed package works"
