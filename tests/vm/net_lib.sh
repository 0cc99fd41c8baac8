# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the scripts the host sends the test network's small PCs
# (sourced by BusyBox sh before each script).

# Runs NAME ARGS... in the background, its output in /var/log/NAME.log, so
# that it outlives the script and never writes into the script's answer.
start() {
    name=${1##*/}
    "$@" </dev/null >>"/var/log/$name.log" 2>&1 &
}

# Waits until the shell test in $1 holds, for at most $2 seconds.
wait_until() {
    until=$(($(cut -d. -f1 /proc/uptime) + $2))
    until eval "$1"; do
        [ "$(cut -d. -f1 /proc/uptime)" -ge $until ] && { echo "not after $2 s: $1"; return 1; }
        sleep 0.1
    done
}

# A lease on eth0 from whatever DHCP server answers; prints "lease ADDRESS
# ROUTER". The address is added to eth0, with the default route.
lease() {
    udhcpc -i eth0 -n -q -f -t 20 -T 2 -s /etc/tamrix/udhcpc.sh || { echo "no lease"; return 1; }
    cat /tmp/lease
}

# The page at URL once it can be had, for at most SECONDS. (BusyBox 1.35's
# wget crashes when its own -T time runs out.)
fetch() {
    wait_until "timeout 10 wget -q -O /tmp/page '$1' 2>/dev/null" "$2" && cat /tmp/page
}

# The TCP ports of HOST among PORTS that take a connection, one line each
# ("open PORT"); nothing when none does.
open_ports() {
    host=$1
    shift
    for port in "$@"; do
        nc.openbsd -z -n -w 3 "$host" "$port" 2>/dev/null && echo "open $port"
    done
    return 0
}

# The web server of the Internet side at ADDRESS (on lo, one hop behind the
# Internet card): its page says from which address it was asked.
serve_web() {
    ip addr add "$1/32" dev lo
    mkdir -p /srv/www/cgi-bin
    printf '#!/bin/sh\nprintf "Content-Type: text/plain\\r\\n\\r\\n"\necho "asked from $REMOTE_ADDR"\n' \
        > /srv/www/cgi-bin/whoami
    chmod 755 /srv/www/cgi-bin/whoami
    start httpd -f -p "$1:80" -h /srv/www
    wait_until "nc.openbsd -z -n -w 1 $1 80" 10
}

# Writes what arrives on UDP port 514 of ADDRESS (a syslog server) to
# /var/log/remote.log.
serve_syslog() {
    nc.openbsd -d -k -u -l -n "$1" 514 </dev/null >>/var/log/remote.log 2>&1 &
}

# From the Internet side, what answers of a router at WAN whose LAN is
# LAN-NETWORK/24: the TCP PORTS... on WAN, a name server on WAN, the client
# port CLIENT:PORT behind it (the route to the LAN through WAN added here),
# and with "ethernet" as ETHERNET a DHCP server on eth0. A line for each
# that answers; nothing when none does.
#   probe_router WAN LAN-NETWORK CLIENT PORT ETHERNET PORTS...
probe_router() {
    wan=$1 lan=$2 client=$3 client_port=$4 ethernet=$5
    shift 5
    ip route add "$lan/24" via "$wan"
    for port in "$@"; do open_ports "$wan" "$port" & done
    open_ports "$client" "$client_port" &
    # A name query: any answer at all is a name server that answers.
    printf '\022\064\001\000\000\001\000\000\000\000\000\000\007example\003com\000\000\001\000\001' |
        nc.openbsd -u -n -w 3 "$wan" 53 > /tmp/dns &
    wait
    [ -s /tmp/dns ] && echo "name server answers on $wan"
    if [ "$ethernet" = ethernet ]; then
        udhcpc -i eth0 -n -q -t 2 -T 2 -s /bin/true >/dev/null 2>&1 && echo "DHCP server answers on eth0"
    fi
    return 0
}
