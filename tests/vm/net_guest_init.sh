#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The first process of a small PC on a test network (a LAN client, or the
# Internet side). It loads its modules and then runs, one after the other,
# the scripts the host sends on the second serial line as
#   RUN ID SECONDS HEX
# and answers each with
#   TAMRIX-DONE ID STATUS HEX-OF-OUTPUT
# in hexadecimal, so that nothing a script prints can pass for a line of ours.
PATH=/bin:/sbin:/usr/bin:/usr/sbin
export PATH

hex() { od -An -v -tx1 | tr -d ' \n'; }

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts
mount -t devpts devpts /dev/pts
ln -s /proc/self/fd /dev/fd
chmod 1777 /tmp

while read -r module; do
    insmod "/lib/modules/$module" || echo "insmod $module failed"
done < /etc/modules.order
hostname "$(cat /etc/hostname)"
ip link set lo up

stty -F /dev/ttyS1 raw -echo
stty -F /dev/ttyS2 raw -echo
exec 3<>/dev/ttyS1
echo "TAMRIX-READY $(cut -d' ' -f1 /proc/uptime)" >&3
while read -r word id seconds script <&3; do
    [ "$word" = RUN ] || continue
    printf %s "$script" | xxd -r -p > /tmp/script.sh
    (cd /root && exec timeout -s KILL "$seconds" sh -c '. /etc/tamrix/net_lib.sh && . /tmp/script.sh') > /tmp/script.out 2>&1 </dev/null 3>&-
    echo "TAMRIX-DONE $id $? $(hex < /tmp/script.out)" >&3
done
