# SPDX-License-Identifier: GPL-3.0-or-later
# One-line status messages, "tamrix: ...", on every console (the VGA screen
# and the serial line, but never a serial port the modem uses) and in the
# system log.

# The console terminals, tty0 read as tty1, less the modem's port.
console_ttys() {
  local tty modem=
  [ -f /var/run/tamrix.modem ] && modem=$(cat /var/run/tamrix.modem)
  for tty in $(cat /sys/class/tty/console/active 2>/dev/null); do
    [ "$tty" = tty0 ] && tty=tty1
    [ "/dev/$tty" = "$modem" ] && continue
    echo "$tty"
  done
}

status() {
  local tty
  for tty in $(console_ttys); do
    echo "tamrix: $*" >"/dev/$tty" 2>/dev/null
  done
  logger -t tamrix -- "$*" 2>/dev/null
  return 0
}
