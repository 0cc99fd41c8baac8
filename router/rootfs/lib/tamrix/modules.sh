# SPDX-License-Identifier: GPL-3.0-or-later
# The driver archive (modules.tgz): its kernel modules and the list
# etc/modules of the ones to load, one "name param=value ..." line each.

MODULES_DIR=/tmp/modules

# unpack_modules ARCHIVE: unpacks it and checks that it holds a module list
# and each module the list names. The archive has no end-of-archive blocks,
# so tar reports a short read after the last file: what counts is what it
# unpacked, not its status.
unpack_modules() {
  rm -rf "$MODULES_DIR"
  mkdir -p "$MODULES_DIR"
  tar -xzf "$1" -C "$MODULES_DIR" 2>/tmp/modules.tar.log
  if [ ! -f "$MODULES_DIR/etc/modules" ]; then
    status "error: $1 holds no etc/modules"
    return 1
  fi
  local name rest missing=0
  while read -r name rest; do
    [ -n "$name" ] || continue
    if ! is_module_name "$name"; then
      status "error: etc/modules names no module: $name"
      missing=1
    elif [ ! -f "$MODULES_DIR/lib/modules/$name.o" ]; then
      status "error: $1 lacks lib/modules/$name.o"
      missing=1
    fi
  done <"$MODULES_DIR/etc/modules"
  return $missing
}

is_module_name() {
  case $1 in '' | *[!a-z0-9_-]*) return 1 ;; esac
}

# A parameter as the program writes it: name=value, the value a list of
# numbers or words (io=0x300,0x320 irq=10).
is_module_param() {
  case $1 in
    *=*) ;;
    *) return 1 ;;
  esac
  case ${1%%=*} in '' | *[!a-z0-9_]*) return 1 ;; esac
  case ${1#*=} in *[!A-Za-z0-9,._-]*) return 1 ;; esac
}

# The parameters of PARAMS that the module NAME takes; each one it does not
# take (an I/O address typed for a PCI card) is reported and left out, as
# the module would refuse to load with it.
known_params() {
  local name=$1 p takes kept=
  shift
  takes=" $(sed -n "s/^$name //p" /lib/tamrix/params) "
  for p in "$@"; do
    case $takes in
      *" ${p%%=*} "*) kept="$kept $p" ;;
      *) status "module $name takes no ${p%%=*}=: left out" ;;
    esac
  done
  echo "$kept"
}

is_loaded() {
  local sysname
  sysname=$(echo "$1" | tr - _)
  [ -d "/sys/module/$sysname" ]
}

# Loads the modules of etc/modules with their parameters. A module whose
# dependency comes later in the list fails at first, so the list is gone
# through again until a pass loads nothing more.
load_modules() {
  local name params p bad
  # The lines checked once: a module name, then the parameters it takes.
  : >/tmp/modules.load
  while read -r name params; do
    [ -n "$name" ] || continue
    is_module_name "$name" || continue
    bad=
    set -f
    for p in $params; do is_module_param "$p" || bad=$p; done
    if [ -n "$bad" ]; then
      status "error: module $name: bad parameter $bad"
    else
      echo "$name $(known_params "$name" $params)" >>/tmp/modules.load
    fi
    set +f
  done <"$MODULES_DIR/etc/modules"

  local loaded_any left
  while :; do
    loaded_any=
    left=
    while read -r name params; do
      is_loaded "$name" && continue
      # Each parameter is one checked word; no globbing of them.
      set -f
      if insmod "$MODULES_DIR/lib/modules/$name.o" $params 2>/tmp/insmod.log; then
        loaded_any=1
      else
        left="$left $name"
      fi
      set +f
    done </tmp/modules.load
    [ -n "$left" ] && [ -n "$loaded_any" ] || break
  done
  if [ -n "$left" ]; then
    status "error: modules not loaded:$left ($(tail -n1 /tmp/insmod.log))"
    return 1
  fi
  return 0
}

# The module list's network drivers, in their order: the first serves the
# LAN card, the second (if any) the Internet card. /lib/tamrix/drivers lists
# the drivers this router's kernel has.
listed_drivers() {
  local name rest
  while read -r name rest; do
    grep -qx "$name" /lib/tamrix/drivers && echo "$name"
  done <"$MODULES_DIR/etc/modules"
}

# The interfaces a driver serves, in the kernel's order (for one driver
# with two cards: PCI slot or io= order).
interfaces_of() {
  local want dev module
  want=$(echo "$1" | tr - _)
  for dev in /sys/class/net/*; do
    [ -e "$dev/device/driver/module" ] || continue
    module=$(basename "$(readlink "$dev/device/driver/module")")
    [ "$module" = "$want" ] && echo "$(cat "$dev/ifindex") ${dev##*/}"
  done | sort -n | while read -r _ name; do echo "$name"; done
}
