# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the cases the test PC runs (sourced by BusyBox sh).

# Asks the host to do NAME to the machine and waits until it is done.
ask() {
    echo "TAMRIX-ASK $1" >&3
    read -r answer <&3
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

# tamrix-mkdisk from its installation folder.
mkdisk() { "$(cat /etc/tamrix/app-dir)tamrix-mkdisk" "$@"; }
