# SPDX-License-Identifier: GPL-3.0-or-later
# What the scripts that udhcpc and pppd run share: the status line, the
# checks, and the settings read again from the floppy.
. /lib/tamrix/status.sh
. /lib/tamrix/config.sh
. /lib/tamrix/network.sh
. /lib/tamrix/firewall.sh
read_config /mnt/floppy/config/tamrix.cfg
