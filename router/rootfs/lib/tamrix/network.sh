# SPDX-License-Identifier: GPL-3.0-or-later
# The two sides: the LAN card with the typed address, and the Internet side
# by DHCP, a static address, PPPoE or a dial-up modem.

# Which interface is which, found by the driver that serves it: the module
# list names the LAN card's driver first and the Internet card's second.
# Sets LAN_IF, LAN_DRIVER, WAN_IF (ppp0 for PPPoE's link and dial-up) and
# WAN_ETH (the card PPPoE runs over).
find_cards() {
  local drivers lan_driver wan_driver
  drivers=$(listed_drivers)
  lan_driver=$(echo "$drivers" | sed -n 1p)
  wan_driver=$(echo "$drivers" | sed -n 2p)
  if [ -z "$lan_driver" ]; then
    status "error: the module list names no network driver"
    return 1
  fi
  LAN_DRIVER=$lan_driver
  LAN_IF=$(interfaces_of "$lan_driver" | sed -n 1p)
  if [ -z "$LAN_IF" ]; then
    status "error: no card found for the LAN driver $lan_driver"
    return 1
  fi
  WAN_ETH=
  if [ "$CFG_INETTYPE" != PPP ]; then
    if [ -n "$wan_driver" ]; then
      WAN_ETH=$(interfaces_of "$wan_driver" | sed -n 1p)
    else
      # Both cards have one driver: the second card it found.
      WAN_ETH=$(interfaces_of "$lan_driver" | sed -n 2p)
      wan_driver=$lan_driver
    fi
    if [ -z "$WAN_ETH" ]; then
      status "error: no card found for the Internet driver $wan_driver"
      return 1
    fi
  fi
  case $CFG_INETTYPE in
    PPP | PPPOE) WAN_IF=ppp0 ;;
    *) WAN_IF=$WAN_ETH ;;
  esac
  status "cards: lan $LAN_IF ($lan_driver)${WAN_ETH:+, internet $WAN_ETH ($wan_driver)}"
}

setup_lan() {
  local bits
  if ! is_ipv4 "$CFG_LOCAL_IPADDR" || ! bits=$(mask_bits "$CFG_LOCAL_NETMASK"); then
    status "error: bad LAN address or netmask: $CFG_LOCAL_IPADDR $CFG_LOCAL_NETMASK"
    return 1
  fi
  LAN_BITS=$bits
  local brd=+
  is_ipv4 "$CFG_LOCAL_BROADCAST" && brd=$CFG_LOCAL_BROADCAST
  ip link set "$LAN_IF" up
  ip addr add "$CFG_LOCAL_IPADDR/$bits" broadcast "$brd" dev "$LAN_IF" || {
    status "error: the LAN address cannot be set"
    return 1
  }
  status "lan up $CFG_LOCAL_IPADDR/$bits on $LAN_IF"
}

# The name servers of the Internet side, for the router itself and for the
# LAN's forwarded queries.
set_dns() {
  local domain=$1 server
  shift
  : >/tmp/resolv.conf
  [ -n "$domain" ] && is_name "$domain" && echo "search $domain" >>/tmp/resolv.conf
  for server in "$@"; do
    is_ipv4 "$server" && echo "nameserver $server" >>/tmp/resolv.conf
  done
  mv /tmp/resolv.conf /etc/resolv.conf
  forward_dns
}

# The typed name servers, those given that are addresses.
typed_dns() {
  local server
  for server in "$CFG_DNS1" "$CFG_DNS2"; do
    is_ipv4 "$server" && echo "$server"
  done
}

setup_wan() {
  case $CFG_INETTYPE in
    ETHERNET_DHCP) wan_dhcp ;;
    ETHERNET_STATIC) wan_static ;;
    PPPOE) wan_pppoe ;;
    PPP) wan_dialup ;;
    *) status "error: unknown INETTYPE: $CFG_INETTYPE" ;;
  esac
}

wan_dhcp() {
  local name=
  if [ -n "${CFG_DHCPHOSTNAME+set}" ]; then
    if is_name "$CFG_DHCPHOSTNAME"; then
      name=$CFG_DHCPHOSTNAME
      hostname "$name"
    elif [ -n "$CFG_DHCPHOSTNAME" ]; then
      status "error: bad DHCPHOSTNAME, none sent: $CFG_DHCPHOSTNAME"
    fi
  fi
  ip link set "$WAN_IF" up
  status "wan dhcp on $WAN_IF${name:+ as $name}"
  # In the background from the start: the lease may come at any time, and
  # the script reports it.
  udhcpc -i "$WAN_IF" -b -S -s /lib/tamrix/udhcpc.script -p /var/run/udhcpc.pid \
    ${name:+-x "hostname:$name"} >/dev/null 2>&1 &
}

wan_static() {
  local bits
  if ! is_ipv4 "$CFG_IPADDR" || ! bits=$(mask_bits "$CFG_NETMASK"); then
    status "error: bad Internet address or netmask: $CFG_IPADDR $CFG_NETMASK"
    return 1
  fi
  is_name "$CFG_HOSTNAME" && hostname "$CFG_HOSTNAME"
  ip link set "$WAN_IF" up
  ip addr add "$CFG_IPADDR/$bits" broadcast + dev "$WAN_IF"
  if is_ipv4 "$CFG_GATEWAY"; then
    ip route add default via "$CFG_GATEWAY" dev "$WAN_IF" ||
      status "error: the gateway $CFG_GATEWAY cannot be reached from $CFG_IPADDR/$bits"
  elif [ -n "$CFG_GATEWAY" ]; then
    status "error: bad GATEWAY: $CFG_GATEWAY"
  fi
  set_dns "$CFG_DOMAINNAME" $(typed_dns)
  status "wan up $CFG_IPADDR/$bits on $WAN_IF via static${CFG_GATEWAY:+ gateway $CFG_GATEWAY}"
}

# A text for a pppd secrets file: in double quotes, with \ and " escaped.
ppp_quote() {
  printf '"%s"' "$(printf '%s' "$1" | sed 's/[\\"]/\\&/g')"
}

# The account's secrets for PAP and CHAP, readable by root alone.
write_secrets() {
  local line
  line="$(ppp_quote "$1") * $(ppp_quote "$2") *"
  mkdir -p /etc/ppp
  umask 077
  echo "$line" >/etc/ppp/pap-secrets
  echo "$line" >/etc/ppp/chap-secrets
  umask 022
}

# The options both PPP links share; the user name goes in a file of its own
# so that no value of the floppy becomes a command-line word of pppd's
# beyond the checked ones.
write_ppp_options() {
  mkdir -p /etc/ppp
  {
    echo "user $(ppp_quote "$1")"
    echo "noauth"
    echo "defaultroute"
    echo "noipdefault"
    echo "hide-password"
    echo "lcp-echo-interval 30"
    echo "lcp-echo-failure 4"
    # The typed name servers win; without them the provider's are taken.
    [ -z "$(typed_dns)" ] && echo "usepeerdns"
  } >/etc/ppp/options.tamrix
  set_dns "$CFG_DOMAINNAME" $(typed_dns)
}

wan_pppoe() {
  ip link set "$WAN_ETH" up
  is_name "$CFG_HOSTNAME" && hostname "$CFG_HOSTNAME"
  write_secrets "$CFG_PPPOE_USERNAME" "$CFG_PPPOE_PASSWORD"
  write_ppp_options "$CFG_PPPOE_USERNAME"
  # PPPOE_IDLE=NO: the link stays up and comes back whenever it drops.
  # pppoe speaks to pppd over a pty in asynchronous PPP (ppp_async).
  pppd file /etc/ppp/options.tamrix pty "/sbin/pppoe -I $WAN_ETH -T 80" \
    mtu 1492 mru 1492 persist maxfail 0 holdoff 5 ipparam pppoe \
    noaccomp nopcomp novj nodeflate nobsdcomp
  status "wan pppoe on $WAN_ETH as $CFG_PPPOE_USERNAME"
}

wan_dialup() {
  local tty=$CFG_PPP_MODEMTTY speed=115200 demand=
  case $tty in
    /dev/ttyS[0-9]) ;;
    *)
      status "error: bad PPP_MODEMTTY: $tty"
      return 1
      ;;
  esac
  is_number "$CFG_PPP_PORTSPEED" && speed=$CFG_PPP_PORTSPEED
  write_secrets "$CFG_PPP_USERNAME" "$CFG_PPP_PASSWORD"
  write_ppp_options "$CFG_PPP_USERNAME"
  write_chat_script || return 1
  if [ "$CFG_PPP_DEMANDDIAL" != NO ]; then
    if is_number "$CFG_PPP_DEMANDDIAL"; then
      demand="demand idle $CFG_PPP_DEMANDDIAL"
    else
      status "error: bad PPP_DEMANDDIAL, dialling at once: $CFG_PPP_DEMANDDIAL"
    fi
  fi
  # With demand dialling pppd holds placeholder addresses until the
  # provider's arrive (ipcp-accept-*).
  pppd file /etc/ppp/options.tamrix "$tty" "$speed" modem crtscts lock \
    connect "/sbin/chat -v -f /etc/ppp/chat.isp" persist maxfail 0 holdoff 10 \
    ipparam dialup $demand ${demand:+ipcp-accept-local ipcp-accept-remote}
  status "wan dialup on $tty${demand:+ on demand (idle ${CFG_PPP_DEMANDDIAL} s)}"
}

# The modem's chat: init string, then dial the number, then wait for
# CONNECT. chat reads its script as words in single quotes, so neither text
# may hold a quote or a backslash.
write_chat_script() {
  case $CFG_PPP_INITSTR in *[\'\"\\]* | *[![:print:]]*)
    status "error: bad PPP_INITSTR: $CFG_PPP_INITSTR"
    return 1
    ;;
  esac
  case $CFG_PPP_PHONENUM in '' | *[!0-9A-Za-z*#,+\ -]*)
    status "error: bad PPP_PHONENUM: $CFG_PPP_PHONENUM"
    return 1
    ;;
  esac
  {
    echo "ABORT 'NO CARRIER'"
    echo "ABORT 'NO DIALTONE'"
    echo "ABORT 'BUSY'"
    echo "ABORT 'NO ANSWER'"
    echo "ABORT 'ERROR'"
    echo "TIMEOUT 60"
    echo "'' '${CFG_PPP_INITSTR:-ATZ}'"
    echo "OK 'ATDT$CFG_PPP_PHONENUM'"
    echo "CONNECT ''"
  } >/etc/ppp/chat.isp
}
