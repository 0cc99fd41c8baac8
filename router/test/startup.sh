# SPDX-License-Identifier: GPL-3.0-or-later
# Checks of the start-up's readers and checks, run by build.sh with the
# router's own BusyBox sh before the initramfs is packed:
#   busybox sh router/test/startup.sh ROOTFS-LIB-DIR
# A shell assigning the same text is the reference for the quoting; nothing
# of a value may ever run.
lib=$1
failed=0
passed=0
status() { :; }
. "$lib/config.sh"
. "$lib/modules.sh"
. "$lib/services.sh"
. "$lib/network.sh"

check() {
  if [ "$2" = "$3" ]; then
    passed=$((passed + 1))
  else
    echo "FAIL $1: got [$2], want [$3]"
    failed=$((failed + 1))
  fi
}

# The quoting, against the shell's own reading of the same assignment.
for value in "plain" "192.168.0.1" "''" "'a b'" "'it'\\''s'" "'\$(touch /tmp/x)'" \
  "'\`id\`'" "'a;b|c&d'" "'tab	in'" "'back\\slash'" "'\"dq\"'" "'x'y'z'" "'AT&F E0'"; do
  want=$(eval "v=$value" && printf '%s' "$v")
  check "unquote $value" "$(unquote "$value")" "$want"
done
unquote "'open" >/dev/null && check "unclosed quote refused" yes no || passed=$((passed + 1))

# A file the program could write, with values that would run if sourced.
dir=$(mktemp -d)
cat >"$dir/tamrix.cfg" <<'EOF'
USE_DNS_CACHE=YES
LOCAL_IPADDR=192.168.0.1
LOCAL_NETMASK=255.255.255.0
ADMIN_AUTH=ysVNzQc4CTMkp5daOdZ.3/
PPPOE_USERNAME='joe$(touch /tmp/tamrix-ran)'
PPPOE_PASSWORD='pa ss'\''word'
PPP_INITSTR='AT&F E0'
DHCPHOSTNAME=
EVIL=$(touch /tmp/tamrix-ran)
HOSTNAME='`touch /tmp/tamrix-ran`'
EOF
rm -f /tmp/tamrix-ran
read_config "$dir/tamrix.cfg"
check "address" "$CFG_LOCAL_IPADDR" "192.168.0.1"
check "user kept as text" "$CFG_PPPOE_USERNAME" 'joe$(touch /tmp/tamrix-ran)'
check "password with a quote" "$CFG_PPPOE_PASSWORD" "pa ss'word"
check "init string" "$CFG_PPP_INITSTR" "AT&F E0"
check "empty value is set" "${CFG_DHCPHOSTNAME+set}" "set"
check "absent value is unset" "${CFG_DNS1+set}" ""
check "unknown key left alone" "${CFG_EVIL+set}" ""
check "nothing ran" "$([ -e /tmp/tamrix-ran ] && echo ran)" ""
rm -rf "$dir"

for case in "192.168.0.1 yes" "0.0.0.0 yes" "255.255.255.255 yes" "256.1.1.1 no" "1.2.3 no" \
  "1.2.3.4.5 no" "1..2.3 no" "a.b.c.d no" "1.2.3.4/24 no" "0001.2.3.4 no"; do
  set -- $case
  got=no
  is_ipv4 "$1" && got=yes
  check "is_ipv4 $1" "$got" "$2"
done
check "is_ipv4 with a blank" "$(is_ipv4 ' 1.2.3.4' && echo yes)" ""

for case in "255.255.255.0 24" "255.255.0.0 16" "255.255.255.252 30" "0.0.0.0 0" \
  "255.255.255.255 32" "255.0.255.0 -" "255.255.255.1 -" "24 -"; do
  set -- $case
  got=$(mask_bits "$1") || got=-
  check "mask_bits $1" "$got" "$2"
done

check "hash: 22 characters" "$(admin_hash ysVNzQc4CTMkp5daOdZ.3/)" '$1$$ysVNzQc4CTMkp5daOdZ.3/'
check "hash: as mkauth prints it" "$(admin_hash '$1$$ysVNzQc4CTMkp5daOdZ.3/')" '$1$$ysVNzQc4CTMkp5daOdZ.3/'
check "hash: too short" "$(admin_hash ysVNzQc4CTMkp5daOdZ.3 || echo refused)" refused
check "hash: a colon would split shadow" "$(admin_hash 'ysVNzQc4CTMkp5daOdZ:3/' || echo refused)" refused
check "hash: empty" "$(admin_hash '' || echo refused)" refused

for case in "io=0x300 yes" "io=0x300,0x320 yes" "irq=10 yes" "io= yes" "io no" "=1 no" \
  "io=\$(x) no" "io=1;reboot no" "IO=1 no" "io=/etc no"; do
  set -f
  set -- $case
  set +f
  got=no
  is_module_param "$1" && got=yes
  check "module parameter $1" "$got" "$2"
done
for case in "ne2k-pci yes" "8139too yes" "ppp_async yes" "../x no" "a/b no" "Ne no" " no"; do
  set -- $case
  [ $# -eq 1 ] && set -- "" "$1"
  got=no
  is_module_name "$1" && got=yes
  check "module name [$1]" "$got" "$2"
done

check "secrets quoting" "$(ppp_quote 'a"b\c d')" '"a\"b\\c d"'

echo "router: start-up checks: $passed passed, $failed failed"
[ $failed -eq 0 ]
