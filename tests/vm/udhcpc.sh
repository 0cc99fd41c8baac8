#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# udhcpc's script on a test PC: takes the lease onto the card and notes it.
case $1 in
    deconfig) ip link set "$interface" up ;;
    bound | renew)
        ip addr add "$ip/${mask:-24}" dev "$interface" 2>/dev/null
        [ -n "$router" ] && ip route replace default via "${router%% *}" dev "$interface" src "$ip"
        echo "lease $ip ${router%% *}" > /tmp/lease
        ;;
esac
exit 0
