# SPDX-License-Identifier: GPL-3.0-or-later
# The router's programs, static for i386 on Debian's musl: BusyBox, mkauth,
# iptables (legacy), pppd with chat, and rp-pppoe's pppoe. Leaves them in
# $out/bin and $out/sbin, with BusyBox's applet links. Sourced by build.sh.

# A compiler for the router: the machine's gcc in 32-bit mode for a Pentium
# (no cmov), with musl's headers, start files and libraries in place of
# glibc's, and the router kernel's headers. A run that compiles, preprocesses
# or only asks gcc something takes the headers alone; a run that links also
# takes musl's start files and C library around its objects, and no library
# or search folder of the machine's. Prints the command's path.
make_cc() {
  local root=$work/musl
  mkdir -p "$root"
  local name
  for name in "${DEBS[@]}"; do unpack_deb "$name" "$root"; done
  local lib=$root/usr/lib/i386-linux-musl inc=$root/usr/include/i386-linux-musl
  local eh
  eh=$(gcc -m32 -print-file-name=libgcc_eh.a)
  [ -f "$eh" ] || eh=
  cat >"$work/cc" <<EOF
#!/bin/sh
set -- -m32 -march=i586 -mtune=pentium -Os -fno-pie -ffunction-sections -fdata-sections \\
  -nostdinc -isystem $inc -isystem $KERNEL/headers/include -isystem $(gcc -m32 -print-file-name=include) "\$@"
for arg; do
  case \$arg in
    -c|-S|-E|-M|-MM|-v|-V|--version|--help|-dumpversion|-dumpmachine|-print-*) exec gcc "\$@" ;;
  esac
done
exec gcc -static -no-pie -nostdlib -Wl,-m,elf_i386 -Wl,-nostdlib -Wl,--gc-sections \\
  $lib/crt1.o $lib/crti.o $(gcc -m32 -print-file-name=crtbegin.o) "\$@" \\
  -L$lib -Wl,--start-group -lc $(gcc -m32 -print-libgcc-file-name) $eh -Wl,--end-group \\
  $(gcc -m32 -print-file-name=crtend.o) $lib/crtn.o
EOF
  chmod +x "$work/cc"
  echo "$work/cc"
}

build_busybox() {
  local src
  src=$(unpack_source busybox)
  cd "$src"
  make allnoconfig
  # allnoconfig lists every option as not set: turn on the wanted ones.
  local line name
  while read -r line; do
    name=${line%%=*}
    sed -i "/^# $name is not set$/d; /^$name=/d" .config
    echo "$line" >>.config
  done < <(grep -v '^#' "$ROUTER_DIR/busybox.config" | grep .)
  make oldconfig < <(yes "") >/dev/null
  check_options "$ROUTER_DIR/busybox.config" .config
  make -j"$JOBS" CC="$CC" LD="ld -m elf_i386" HOSTCC=gcc busybox
  make CC="$CC" LD="ld -m elf_i386" CONFIG_PREFIX="$out" install
  cd "$work"
}

# Debian's musl leaves its crypt out; mkauth takes musl's own, built from
# Debian's source package of the same musl.
build_crypt() {
  local src
  src=$(unpack_source musl)
  mkdir -p "$work/crypt/include"
  cp "$src/include/crypt.h" "$work/crypt/include/"
  local part objects=
  for part in crypt crypt_r crypt_md5 crypt_des crypt_blowfish crypt_sha256 crypt_sha512; do
    "$CC" -std=c99 -D_XOPEN_SOURCE=700 -ffreestanding -nostdinc -I "$src/src/include" \
      -I "$src/src/internal" -c "$src/src/crypt/$part.c" -o "$work/crypt/$part.o"
    objects="$objects $work/crypt/$part.o"
  done
  ar rcs "$work/crypt/libcrypt.a" $objects
}

build_mkauth() {
  mkdir -p "$out/bin"
  "$CC" -Wall -Werror -I "$work/crypt/include" -o "$out/bin/mkauth" \
    "$ROUTER_DIR/../mkauth/mkauth.c" -L "$work/crypt" -lcrypt
}

# iptables, legacy (no nftables), with the extensions the firewall uses.
IPTABLES_EXTENSIONS="libxt_standard libxt_tcp libxt_udp libxt_conntrack libxt_NAT libxt_TCPMSS
  libxt_multiport libipt_icmp libipt_REJECT"

build_iptables() {
  local src ext keep
  src=$(unpack_source iptables)
  cd "$src/extensions"
  for ext in lib*.c; do
    keep=
    for name in $IPTABLES_EXTENSIONS; do [ "${ext%.c}" = "$name" ] && keep=1; done
    [ -n "$keep" ] || rm "$ext"
  done
  cd "$src"
  ./configure --host=i686-linux-musl CC="$CC" CFLAGS="-Os" --prefix=/usr --disable-shared --enable-static \
    --disable-nftables --disable-ipv6 --disable-devel --disable-libipq --disable-bpf-compiler \
    --disable-nfsynproxy --disable-connlabel --with-xtlibdir=/usr/lib/xtables
  make -j"$JOBS"
  mkdir -p "$out/sbin"
  cp iptables/xtables-legacy-multi "$out/sbin/xtables-legacy-multi"
  ln -sf xtables-legacy-multi "$out/sbin/iptables"
  cd "$work"
}

# pppd and chat from the upstream sources of Debian's package: Debian's own
# patches move pppd's hashes to OpenSSL and add PAM and systemd, none of
# which a floppy carries. No MS-CHAP, multilink, plugins, filters or IPv6.
build_ppp() {
  local src
  src=$(unpack_source ppp --skip-patches)
  cd "$src"
  ./configure --prefix=/usr
  local off="CHAPMS= MPPE= MSLANMAN= FILTER= HAVE_MULTILINK= USE_TDB= HAS_SHADOW= USE_PAM=
    HAVE_INET6= PLUGIN= CBCP= USE_LIBUTIL= USE_EAPTLS= USE_SYSTEMD= USE_SRP= USE_CRYPT=y"
  # IPX left out too: the router's kernel has none.
  make -C pppd CC="$CC" COPTS="-Os -I$work/crypt/include" COMPILE_FLAGS="-DHAVE_PATHS_H -DHAVE_MMAP" \
    LIBS="-L$work/crypt -lcrypt" $off
  make -C chat CC="$CC" COPTS="-Os"
  mkdir -p "$out/sbin"
  cp pppd/pppd chat/chat "$out/sbin/"
  cd "$work"
}

# rp-pppoe's user-space pppoe, which pppd runs over a pty.
build_pppoe() {
  local src
  src=$(unpack_source rp-pppoe)
  cd "$src/src"
  # struct ethhdr from musl's <netinet/if_ether.h>, not again from Linux's.
  ./configure --host=i686-linux-musl CC="$CC" CFLAGS="-Os -D__UAPI_DEF_ETHHDR=0" \
    --disable-plugin --disable-debugging
  make -j"$JOBS" pppoe
  mkdir -p "$out/sbin"
  cp pppoe "$out/sbin/pppoe"
  cd "$work"
}

build_userland() {
  CC=$(make_cc)
  build_busybox
  build_crypt
  build_mkauth
  build_iptables
  build_ppp
  build_pppoe
  local programs
  programs=$(find "$out" -type f -perm -u+x)
  # No program may need more than a Pentium has.
  local program
  for program in $programs; do
    if objdump -d "$program" | grep -qw 'cmov[a-z]*'; then
      echo "$program uses cmov, which a Pentium lacks"
      return 1
    fi
  done
  strip $programs
}
