# SPDX-License-Identifier: GPL-3.0-or-later
# Forwarding with NAT, and a stateful filter: the LAN may reach the router
# and the Internet; from the Internet side only replies come in.

# One rule; a rule refused is remembered, and the firewall reported failed.
ipt() {
  iptables "$@" || FIREWALL_FAILED=1
}

setup_firewall() {
  if ! command -v iptables >/dev/null; then
    status "error: no iptables on this router: no firewall, no NAT"
    return 1
  fi
  local lan_net=$CFG_LOCAL_NETWORK
  is_ipv4 "$lan_net" || lan_net=$CFG_LOCAL_IPADDR
  FIREWALL_FAILED=

  ipt -P INPUT DROP
  ipt -P FORWARD DROP
  ipt -P OUTPUT ACCEPT
  ipt -F
  ipt -t nat -F

  ipt -A INPUT -i lo -j ACCEPT
  ipt -A INPUT -m conntrack --ctstate ESTABLISHED,RELATED -j ACCEPT
  ipt -A INPUT -i "$LAN_IF" -j ACCEPT

  ipt -A FORWARD -m conntrack --ctstate ESTABLISHED,RELATED -j ACCEPT
  ipt -A FORWARD -m conntrack --ctstate INVALID -j DROP
  ipt -A FORWARD -i "$LAN_IF" -o "$WAN_IF" -s "$lan_net/$LAN_BITS" -j ACCEPT
  # PPP links carry smaller packets than Ethernet: keep TCP's segments to
  # what the link takes.
  ipt -A FORWARD -o ppp+ -p tcp --tcp-flags SYN,RST SYN -j TCPMSS --clamp-mss-to-pmtu

  ipt -t nat -A POSTROUTING -s "$lan_net/$LAN_BITS" -o "$WAN_IF" -j MASQUERADE
  ipt -t nat -N dns
  ipt -t nat -A PREROUTING -i "$LAN_IF" -d "$CFG_LOCAL_IPADDR" -p udp --dport 53 -j dns
  ipt -t nat -A PREROUTING -i "$LAN_IF" -d "$CFG_LOCAL_IPADDR" -p tcp --dport 53 -j dns

  if [ -n "$FIREWALL_FAILED" ]; then
    # Without its filter the router forwards nothing.
    status "error: the firewall could not be set up: no forwarding"
    return 1
  fi
  echo 1 >/proc/sys/net/ipv4/ip_forward
  status "firewall up: forwarding $LAN_IF to $WAN_IF with NAT"
}

# The LAN asks the router for names; the router has no name server of its
# own and passes each query on to the Internet side's first name server.
forward_dns() {
  command -v iptables >/dev/null || return 0
  local server
  server=$(sed -n 's/^nameserver //p' /etc/resolv.conf | head -n1)
  iptables -t nat -F dns 2>/dev/null || return 0
  if [ -n "$server" ]; then
    iptables -t nat -A dns -j DNAT --to-destination "$server"
    status "dns: LAN queries to $CFG_LOCAL_IPADDR go to $server"
  fi
}
