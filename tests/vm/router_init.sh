#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The first process of the test router: BusyBox, the Debian kernel's floppy
# and FAT modules, and the floppy in drive A:. It does what the router does
# with the disk (mount it, unpack the driver archive, source the
# configuration) and prints what it found on the serial console.
#
# What the floppy holds never runs with rights: the configuration is sourced
# by an unprivileged shell that cannot read the kernel command line, the
# expected password or the console. So only this script can print the
# verdict line, which carries the nonce the test passed on the command line.
PATH=/bin
export PATH

say() { echo "TAMRIX-$*"; }
hex() { od -An -v -tx1 | tr -d ' \n'; }

mount -t proc proc /proc
nonce=$(sed -n 's/.*tamrix\.nonce=\([0-9a-f]*\).*/\1/p' /proc/cmdline)
umount /proc
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs -o mode=1777 tmpfs /tmp

finish() {
    say "VERDICT $nonce $1"
    sync
    poweroff -f
}

while read -r module; do
    insmod "/lib/modules/$module" || finish "insmod-failed-$module"
done < /etc/modules.order

mkdir -p /floppy /router
tries=0
until mount -t vfat -o ro,codepage=437,iocharset=ascii /dev/fd0 /floppy 2>/tmp/mount.err; do
    tries=$((tries + 1))
    [ $tries -ge 20 ] && { cat /tmp/mount.err; finish mount-failed; }
    sleep 0.5
done
say MOUNTED

# The driver archive, unpacked as the router unpacks it.
tar -xzf /floppy/modules.tgz -C /router 2>/tmp/tar.err
say "TAR-STATUS $?"
say "TAR-ERRORS $(hex < /tmp/tar.err)"
tar -tzf /floppy/modules.tgz | while IFS= read -r entry; do say "ENTRY $(printf %s "$entry" | hex)"; done

# The configuration, sourced by a shell without rights; it prints the value
# of every key the test asks for, in hexadecimal, and the admin hash alone.
mkdir /tmp/source
chown 65534:65534 /tmp/source
su -s /bin/sh nobody -c '
    PATH=/bin
    cd /tmp/source || exit 100
    . /floppy/config/tamrix.cfg
    for key in $(cat /etc/tamrix.keys); do
        if eval "[ \"\${$key+set}\" = set ]"; then
            eval "printf %s \"\$$key\"" | od -An -v -tx1 | tr -d " \n" > value
            echo "$key $(cat value)"
        else
            echo "$key unset"
        fi
    done > values
    printf %s "$ADMIN_AUTH" > auth
' > /tmp/source.out 2>&1 </dev/null
say "SOURCE-STATUS $?"
say "SOURCE-OUTPUT $(hex < /tmp/source.out)"
while read -r key value; do say "VALUE $key $value"; done < /tmp/source/values

# The admin password checked where the router checks it: BusyBox's own
# MD5-crypt with the empty salt against ADMIN_AUTH.
expected=$(mkpasswd -m md5 -S '' "$(cat /etc/tamrix.password)")
auth=$(cat /tmp/source/auth)
if [ "$expected" = "\$1\$\$$auth" ]; then finish auth-ok; else finish auth-bad; fi
