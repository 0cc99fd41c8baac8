#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The house rules that the compiler does not check, over the tracked sources:
#   - a layer of core/ includes only its own folder and the layers below it;
#   - nothing under core/ includes Qt;
#   - no OS conditional and no POSIX header above core/platform/ (the core's
#     other layers, the window and tamrix-mkdisk);
#   - no face (the window, tamrix-mkdisk, the benchmarks) that includes one
#     system's half of the platform.
# Prints every offending line; fails when there is one.
#   scripts/check_layers.sh [ROOT]   (ROOT: another tree to check, for the check's own test)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The layers from the bottom up; layers on one line stand side by side and
# do not include each other.
levels=("platform hash" "text" "net archive floppy catalogue" "config" "answers startup" "pipeline")
declare -A level
for i in "${!levels[@]}"; do
  for layer in ${levels[$i]}; do level[$layer]=$i; done
done

sources() { find "$@" -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort; }

failed=0
while IFS= read -r file; do
  own=${file#core/}; own=${own%%/*}
  if [ -z "${level[$own]:-}" ]; then
    echo "$file: core/$own is not one of the layers" >&2; failed=1; continue
  fi
  while IFS=: read -r line target; do
    [ "$target" = "$own" ] || [ -z "${level[$target]:-}" ] && continue
    if [ "${level[$target]}" -ge "${level[$own]}" ]; then
      echo "$file:$line: the $own layer includes $target/, which is not below it" >&2; failed=1
    fi
  done < <(awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"/]+\//) {
                 t = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", t); sub(/\/$/, "", t); print FNR ":" t }' "$file")
  if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file" >&2; then
    echo "$file: Qt inside core/" >&2; failed=1
  fi
done < <(sources core)

posix='unistd|fcntl|termios|signal|dirent|pwd|grp|poll|dlfcn|spawn|sys/[a-z_]+|linux/[a-z_]+'
while IFS= read -r hit; do
  echo "$hit: an OS conditional or POSIX header above core/platform/" >&2; failed=1
done < <(sources core wizard mkdisk | grep -v '^core/platform/' | xargs -r grep -nHE \
  "^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(_WIN32|__linux__|__unix__|_POSIX)|^[[:space:]]*#[[:space:]]*include[[:space:]]*<($posix)\.h>" || true)

# Above the core, the platform is reached through its door (platform.h) and
# the core's own layers, never through one system's half of it.
while IFS= read -r hit; do
  echo "$hit: a face that reaches into one system's platform" >&2; failed=1
done < <(sources wizard mkdisk bench | xargs -r grep -nHE \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/(posix|win32)/' || true)

exit $failed
