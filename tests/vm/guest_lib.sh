# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the cases the test PC runs (sourced by BusyBox sh).

# Asks the host to do NAME to the machine and waits until it is done. The
# control line is opened here, so a program the case runs can ask too.
ask() {
    exec 9<>/dev/ttyS1
    echo "TAMRIX-ASK $1" >&9
    read -r answer <&9
    exec 9>&-
    [ "$answer" = "OK $1" ] || { echo "the host could not $1: $answer"; return 1; }
}

# Sectors written to a block device (sda, fd0) since the machine started.
sectors_written() { awk '{ print $7 }' "/sys/block/$1/stat"; }

# Waits until at least N sectors went to the device, for at most 60 s.
wait_for_sectors() {
    tries=0
    while [ "$(sectors_written "$1")" -lt "$2" ]; do
        tries=$((tries + 1))
        [ $tries -gt 600 ] && { echo "no writes to $1"; return 1; }
        sleep 0.1
    done
}

# The USB disk (/dev/sdX) whose read-only flag is FLAG (1 for a
# write-protected disk).
usb_disk() {
    for disk in /sys/block/sd*; do
        [ "$(cat "$disk/ro")" = "$1" ] && { echo "/dev/${disk##*/}"; return 0; }
    done
    return 1
}

# tamrix-mkdisk from its installation folder.
mkdisk() { "$(cat /etc/tamrix/app-dir)tamrix-mkdisk" "$@"; }

# The build log of what ran with TAMRIX_LOG=/tmp/build.log, after a line
# that tells it from the command's own output.
show_log() {
    echo "== build log"
    cat /tmp/build.log 2>/dev/null
    rm -f /tmp/build.log
}
