# SPDX-License-Identifier: GPL-3.0-or-later
# Logging, the administrator's login, the consoles and the DHCP server.

# LOGGING_HOST: the system log goes there as well as to /var/log/messages.
setup_logging() {
  [ -n "$CFG_LOGGING_HOST" ] || return 0
  if ! is_ipv4 "$CFG_LOGGING_HOST" && ! is_name "$CFG_LOGGING_HOST"; then
    status "error: bad LOGGING_HOST: $CFG_LOGGING_HOST"
    return 1
  fi
  # Started again with the server; klogd too, so that it finds the new log.
  killall klogd syslogd 2>/dev/null
  sleep 1
  syslogd -s 64 -b 1 -L -R "$CFG_LOGGING_HOST:514"
  klogd
  status "syslog to $CFG_LOGGING_HOST"
}

# ADMIN_AUTH is the MD5-crypt hash of root's password with an empty salt,
# as its 22 characters (or whole, as mkauth prints it).
admin_hash() {
  local hash=$1
  case $hash in '$1$$'*) hash=${hash#'$1$$'} ;; esac
  case $hash in *[!./0-9A-Za-z]*) return 1 ;; esac
  [ ${#hash} -eq 22 ] || return 1
  echo "\$1\$\$$hash"
}

setup_admin() {
  local hash
  if ! hash=$(admin_hash "$CFG_ADMIN_AUTH"); then
    # No password anyone could guess: the login stays shut.
    hash='!'
    status "error: ADMIN_AUTH is no password hash: root cannot log in"
  fi
  echo "root:x:0:0:root:/root:/bin/sh" >/etc/passwd
  echo "root:x:0:" >/etc/group
  umask 077
  echo "root:$hash:19000:0:99999:7:::" >/etc/shadow
  umask 022
}

# A login on each console, but not on the modem's serial port.
write_inittab() {
  local tty
  {
    for tty in $(console_ttys); do
      case $tty in
        ttyS*) echo "$tty::respawn:/sbin/getty -L 115200 $tty vt100" ;;
        *) echo "$tty::respawn:/sbin/getty 38400 $tty" ;;
      esac
    done
    echo "::ctrlaltdel:/sbin/reboot"
    echo "::shutdown:/bin/umount -a -r"
  } >/etc/inittab
  # Kernel messages stay off a modem on a console's port.
  [ -f /var/run/tamrix.modem ] && dmesg -n 1
}

# The DHCP server hands out exactly the pool of the floppy, with the router
# as gateway and name server. The router's own address is never leased.
setup_dhcp_server() {
  [ "$CFG_DHCPSERVER" = YES ] || return 0
  local start=$CFG_DHCPD_START_IP end=$CFG_DHCPD_END_IP
  if ! is_ipv4 "$start" || ! is_ipv4 "$end"; then
    status "error: bad DHCP pool: $start - $end"
    return 1
  fi
  local s e me mask
  s=$(ip_to_int "$start")
  e=$(ip_to_int "$end")
  me=$(ip_to_int "$CFG_LOCAL_IPADDR")
  mask=$(ip_to_int "$CFG_LOCAL_NETMASK")
  if [ "$s" -gt "$e" ] || [ $((s & mask)) -ne $((me & mask)) ] ||
    [ $((e & mask)) -ne $((me & mask)) ]; then
    status "error: the DHCP pool $start - $end is not inside the LAN"
    return 1
  fi
  mkdir -p /var/lib/misc
  : >>/var/lib/misc/udhcpd.leases
  {
    echo "interface $LAN_IF"
    echo "start $start"
    echo "end $end"
    echo "max_leases $((e - s + 1))"
    echo "lease_file /var/lib/misc/udhcpd.leases"
    echo "option subnet $CFG_LOCAL_NETMASK"
    echo "option router $CFG_LOCAL_IPADDR"
    echo "option dns $CFG_LOCAL_IPADDR"
    is_name "$CFG_DOMAINNAME" && echo "option domain $CFG_DOMAINNAME"
    # A pool around the router's address: that one address is kept back.
    [ "$me" -ge "$s" ] && [ "$me" -le "$e" ] &&
      echo "static_lease 00:00:00:00:00:00 $CFG_LOCAL_IPADDR"
  } >/etc/udhcpd.conf
  udhcpd -S /etc/udhcpd.conf
  status "dhcp server on $LAN_IF: $start - $end"
}

# Remote logins from the LAN alone: telnetd listens on the LAN address, and
# the firewall lets nothing of the Internet side reach it.
start_logins() {
  telnetd -b "$CFG_LOCAL_IPADDR:23" -l /bin/login
  status "telnet on $CFG_LOCAL_IPADDR:23"
}
