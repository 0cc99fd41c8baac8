# SPDX-License-Identifier: GPL-3.0-or-later
# Reads config/tamrix.cfg without running any of it: each KEY=VALUE line sets
# the shell variable CFG_KEY to VALUE, taken as plain text. The program
# writes a value bare when it holds only letters, digits and ._-/:@,+%=, and
# otherwise in shell single quotes (a quote in it as '\''), as the modem's
# init string always is: the value is what a shell would assign, found
# without a shell reading it. Keys this router does not know are reported
# and left alone.

CONFIG_KEYS="USE_DNS_CACHE LOCAL_IPADDR LOCAL_NETMASK LOCAL_BROADCAST LOCAL_NETWORK
ADMIN_AUTH LOGGING_HOST INETTYPE DHCPHOSTNAME IPADDR NETMASK DNS1 DNS2 DOMAINNAME
HOSTNAME GATEWAY PPPOE_USERNAME PPPOE_PASSWORD PPPOE_IDLE PPP_USERNAME PPP_PASSWORD
PPP_PHONENUM PPP_PORTSPEED PPP_ISP PPP_MODEMTTY PPP_INITSTR PPP_CHATLOGIN PPP_STATICIP
PPP_LOCALREMOTE PPP_DEMANDDIAL IF_INET IF_LOCAL PPP_CONFIG_OTF DHCPSERVER DHCPD_START_IP DHCPD_END_IP"

# read_config FILE
read_config() {
  local line key value known
  for key in $CONFIG_KEYS; do unset "CFG_$key"; done
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in *=*) ;; *) continue ;; esac
    key=${line%%=*}
    value=${line#*=}
    known=
    for k in $CONFIG_KEYS; do [ "$k" = "$key" ] && known=1; done
    if [ -z "$known" ]; then
      status "config: unknown key ignored: $key"
      continue
    fi
    if ! value=$(unquote "$value"); then
      status "config: $key has an unclosed quote: ignored"
      continue
    fi
    # The key is one of the names above, so this sets one variable and the
    # value is never read as shell text.
    eval "CFG_$key=\$value"
  done <"$1"
}

# The text a shell assigns for VALUE: '...' pieces taken as they stand, a
# backslash outside them taking the next byte as itself, any other byte as
# itself. Fails on a quote left open.
unquote() {
  local rest=$1 out="" piece
  case $rest in *[\'\\]*) ;; *)
    printf '%s' "$rest"
    return 0
    ;;
  esac
  while [ -n "$rest" ]; do
    case $rest in
      \'*)
        rest=${rest#\'}
        case $rest in *\'*) ;; *) return 1 ;; esac
        piece=${rest%%\'*}
        out=$out$piece
        rest=${rest#"$piece"}
        rest=${rest#\'}
        ;;
      \\?*)
        rest=${rest#\\}
        piece=${rest%"${rest#?}"}
        out=$out$piece
        rest=${rest#?}
        ;;
      \\)
        out=$out\\
        rest=
        ;;
      *)
        piece=${rest%%[\'\\]*}
        out=$out$piece
        rest=${rest#"$piece"}
        ;;
    esac
  done
  printf '%s' "$out"
}

# Checks of values before any command sees them.
is_ipv4() {
  local IFS=. a
  case $1 in *[!0-9.]* | .* | *. | *..*) return 1 ;; esac
  set -- $1
  [ $# -eq 4 ] || return 1
  for a in "$@"; do
    [ ${#a} -le 3 ] && [ "$a" -le 255 ] || return 1
  done
}

ip_to_int() {
  local IFS=.
  set -- $1
  echo $(((($1 * 256 + $2) * 256 + $3) * 256 + $4))
}

int_to_ip() {
  echo "$(($1 >> 24 & 255)).$(($1 >> 16 & 255)).$(($1 >> 8 & 255)).$(($1 & 255))"
}

# The prefix length of a netmask, or nothing when it is not one.
mask_bits() {
  is_ipv4 "$1" || return 1
  local m bits=0
  m=$(ip_to_int "$1")
  while [ $((m & 0x80000000)) -ne 0 ]; do
    bits=$((bits + 1))
    m=$(((m << 1) & 0xffffffff))
  done
  [ $m -eq 0 ] || return 1
  echo $bits
}

# A host or domain name: letters, digits, dots and hyphens.
is_name() {
  case $1 in '' | *[!A-Za-z0-9.-]* | -* | .*) return 1 ;; esac
}

is_number() {
  case $1 in '' | *[!0-9]*) return 1 ;; esac
}
