#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A modem on the Internet side's serial line TTY, as a dialling router
# meets it: every AT command is answered "OK", a dial command "CONNECT", and
# then the ISP's pppd takes the line with the options that follow TTY. Each
# command is noted in /var/log/modem.log.
tty=$1
shift
stty -F "$tty" 115200 -echo icanon icrnl -opost -ixon clocal
exec 4<>"$tty"
while IFS= read -r line <&4; do
    line=$(printf %s "$line" | tr -d '\r')
    [ -n "$line" ] || continue
    echo "$line" >> /var/log/modem.log
    case $line in
        ATD*) printf 'CONNECT 115200\r\n' >&4; break ;;
        AT*) printf 'OK\r\n' >&4 ;;
    esac
done
exec 4>&-
exec pppd "$tty" 115200 local nocrtscts nodetach "$@"
