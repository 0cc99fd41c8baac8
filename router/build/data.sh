# SPDX-License-Identifier: GPL-3.0-or-later
# The installation data around the image: the driver catalogue from
# drivers.txt with each driver's dependency from the kernel's modules.dep,
# the modules under their .o names, the modules every router loads, and the
# base manifest. Leaves data/, files/modules/ and images/ in $out. Sourced
# by build.sh.

# The one module NAME needs, from modules.dep; empty when none.
module_dependency() {
  local deps
  deps=$(awk -v want="$1.ko" '{ n = split($1, p, "/"); sub(":$", "", p[n]) } p[n] == want {
      for (i = 2; i <= NF; i++) { m = split($i, q, "/"); sub("\\.ko$", "", q[m]); print q[m] } }' \
    "$KERNEL/modules/modules.dep")
  if [ "$(echo "$deps" | grep -c .)" -gt 1 ]; then
    echo "$1 needs more than one module: $deps" >&2
    return 1
  fi
  echo "$deps"
}

build_data() {
  mkdir -p "$out/data" "$out/files/modules" "$out/images"
  local name config params description dep
  {
    echo "Module,description,params,depends"
    while read -r _ name config params description; do
      [ -f "$KERNEL/modules/$name.ko" ] || {
        echo "the kernel built no $name.ko" >&2
        return 1
      }
      dep=$(module_dependency "$name")
      echo "$name,$description,$params,\"$dep\""
    done < <(grep '^driver ' "$ROUTER_DIR/drivers.txt")
  } >"$out/data/netmods.txt"

  awk '/^#/ || /^$/ { next } $1 == "driver" { print "[" $2 "]"; next } { print }' \
    "$ROUTER_DIR/drivers.txt" >"$out/data/netcards.txt"

  # af_packet: the DHCP client and server and pppoe speak through it.
  echo "af_packet" >"$out/data/reqmods.txt"

  local release
  release=$(cat "$KERNEL/release")
  cat >"$out/data/modules.inf" <<INF
[moduledir]
destination=lib/
filename=modules/
source=
perms=0755
type=dir

[kernelversion]
destination=lib/modules/
filename=$release
source=.
perms=0777
type=link

[af_packet]
destination=lib/modules/
filename=af_packet.o
source=files\\modules\\
perms=0644
type=file
INF

  local ko
  for ko in "$KERNEL"/modules/*.ko; do
    name=$(basename "$ko" .ko)
    cp "$ko" "$out/files/modules/$name.o"
  done
  cp "$IMAGE/tamrix.img" "$out/images/tamrix.img"
}
