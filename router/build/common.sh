# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the build steps: messages, the cache, and steps cached by the hash
# of what they read. Sourced by build.sh.

say() { echo "router: $*" >&2; }
die() {
  echo "router: $*" >&2
  exit 1
}

# The cache: the given folder when it can be written, else one in the home.
cache_root() {
  local wanted=${TAMRIX_ROUTER_CACHE:-/var/cache/tamrix-router}
  if mkdir -p "$wanted" 2>/dev/null && [ -w "$wanted" ]; then
    echo "$wanted"
  else
    mkdir -p "$HOME/.cache/tamrix-router"
    echo "$HOME/.cache/tamrix-router"
  fi
}

# The hash of the named files' contents and of the texts given after "--".
hash_of() {
  {
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
      printf 'file %s\n' "${1#"$ROUTER_DIR"/}"
      sha256sum <"$1"
      shift
    done
    [ $# -gt 0 ] && shift
    printf 'text %s\n' "$@"
  } | sha256sum | cut -c1-16
}

# step NAME KEY FUNCTION: runs FUNCTION with an empty folder $out and keeps
# that folder in the cache under NAME and KEY; a later call with the same key
# takes it from there. Sets STEP_DIR to the folder. FUNCTION runs in a
# subshell so that a failure stops the build and leaves nothing behind.
step() {
  local name=$1 key=$2 fn=$3
  STEP_DIR=$CACHE/steps/$name-$key
  if [ -f "$STEP_DIR/.done" ]; then
    say "$name: cached ($key)"
    return 0
  fi
  local tmp=$CACHE/tmp/$name-$key.$$
  rm -rf "$tmp" "$STEP_DIR"
  mkdir -p "$tmp/out" "$tmp/work"
  say "$name: building ($key)"
  local started=$SECONDS
  # errexit holds inside the subshell only when it is not itself tested.
  local status
  set +e
  (
    set -e
    out=$tmp/out work=$tmp/work
    cd "$work"
    "$fn"
  ) >"$tmp/log" 2>&1
  status=$?
  set -e
  if [ $status -ne 0 ]; then
    tail -n 40 "$tmp/log" >&2
    die "$name failed; its log: $tmp/log"
  fi
  mv "$tmp/log" "$tmp/out/.log"
  touch "$tmp/out/.done"
  mv "$tmp/out" "$STEP_DIR"
  rm -rf "$tmp"
  say "$name: built in $((SECONDS - started)) s"
}

# Every line of the wanted options (CONFIG_X=value, or CONFIG_X=n for one
# left out) must hold in the .config made from them.
check_options() {
  local wanted=$1 config=$2 line missing=0
  while read -r line; do
    if [ "${line%=n}" != "$line" ]; then
      grep -q "^${line%=n}=" "$config" || continue
    else
      grep -qxF "$line" "$config" && continue
    fi
    echo "option not taken: $line"
    missing=1
  done < <(grep -v '^#' "$wanted" | grep .)
  return $missing
}
