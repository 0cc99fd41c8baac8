# SPDX-License-Identifier: GPL-3.0-or-later
# The byte budget of a result, on stderr: what the floppy's base image
# holds and has free, and what the program may add from the modules.
# Sourced by build.sh.

# The gzip'd tar of the named modules of the result in $result.
archive_size() {
  local name files=
  for name in "$@"; do files="$files files/modules/$name.o"; done
  (cd "$result" && tar -cf - $files | gzip -9 | wc -c)
}

# print_budget RESULT STEPS-FILE
print_budget() {
  local result=$1 img=$1/images/tamrix.img userland
  userland=$(sed -n 's/^userland=//p' "$2")
  export MTOOLS_SKIP_CHECK=1
  {
    echo "== router budget (bytes)"
    local size name
    for name in linux initrd.xz ldlinux.sys ldlinux.c32 syslinux.cfg; do
      size=$(mtype -i "$img" "::$name" 2>/dev/null | wc -c)
      printf '  %-28s %9d\n' "$name" "$size"
    done
    printf '  %-28s %9d\n' "image size" "$(stat -c %s "$img")"
    printf '  %-28s %9d\n' "free on the image" "$(mdir -i "$img" :: | sed -n 's/^ *\([0-9 ]*[0-9]\) bytes free.*/\1/p' | tr -d ' ')"
    if [ -n "$userland" ] && [ -d "$userland" ]; then
      echo "  programs in the initramfs (before xz):"
      for name in bin/busybox bin/mkauth sbin/iptables sbin/xtables-legacy-multi sbin/pppd sbin/chat sbin/pppoe; do
        [ -f "$userland/$name" ] && [ ! -L "$userland/$name" ] &&
          printf '    %-26s %9d\n' "$name" "$(stat -c %s "$userland/$name")"
      done
    fi
    # What the program adds to the floppy for a typical router: the driver
    # archive (tar and gzip) of two PCI cards, and with PPPoE's and dial-up's
    # modules.
    local dhcp="af_packet e100 8139too mii" pppoe="slhc ppp_generic ppp_synctty ppp_async"
    local dialup="ppp_deflate bsd_comp zlib_deflate zlib_inflate"
    echo "  driver archive the program writes (modules.tgz, about):"
    printf '    %-26s %9d\n' "two PCI cards" "$(archive_size $dhcp)"
    printf '    %-26s %9d\n' "with PPPoE" "$(archive_size $dhcp $pppoe)"
    printf '    %-26s %9d\n' "dial-up, one card" "$(archive_size af_packet e100 mii $pppoe $dialup)"
    echo "  modules (files/modules):"
    for name in "$result"/files/modules/*.o; do
      printf '    %-26s %9d\n' "$(basename "$name")" "$(stat -c %s "$name")"
    done
  } >&2
}
