#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The first process of the PC that writes floppies: the Debian kernel's
# floppy and USB storage drivers, tamrix-mkdisk with its installation folder,
# and the test's cases. Each case runs in its own shell; its exit status and
# output go to the serial console in hexadecimal, so that nothing a case prints can pass for a line of
# ours. A third serial line is a terminal that the host reads as the bytes
# come, for what a program shows on a terminal while it works.
PATH=/bin:/usr/bin
export PATH

say() { echo "TAMRIX-$*"; }
hex() { od -An -v -tx1 | tr -d ' \n'; }
uptime() { cut -d' ' -f1 /proc/uptime; }

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
# The root is already a tmpfs of its own (the unpacked initramfs): a mount on
# /tmp would hide the installation folder, which lies at its host path, when
# that path is under /tmp (a checkout there).
chmod 1777 /tmp
ln -s /proc/self/fd /dev/fd

while read -r module; do
    insmod "/lib/modules/$module" || say "INSMOD-FAILED $module"
done < /etc/modules.order

# A USB disk shows up a moment after its controller's driver has loaded.
want=$(cat /etc/tamrix/usb-disks)
tries=0
while [ "$(ls /sys/block | grep -c '^sd')" -lt "$want" ] && [ $tries -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
stty -F /dev/ttyS1 raw -echo
stty -F /dev/ttyS2 -echo
say "READY $(uptime)"

while read -r name; do
    (cd /tmp && exec sh "/etc/tamrix/cases/$name") > /tmp/case.out 2>&1 </dev/null
    say "CASE $name $? $(hex < /tmp/case.out)"
done < /etc/tamrix/cases.list

say "KERNEL $(dmesg | hex)"
say "DONE $(uptime)"
sync
poweroff -f
