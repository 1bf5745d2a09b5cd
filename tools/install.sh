#!/usr/bin/env bash
# Brings a Debian 12 machine to a working state for both build trees, from
# Debian's archive only. Idempotent: every step leaves a stamp holding the hash
# of its recipe and is skipped while the recipe is unchanged.
#   tools/install.sh [packages] [libraries]   (both when none is named)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/deps/common.sh"

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E "$0" "$@"
fi

t0=$(date +%s)
mkdir -p "$ZQ_DEPS_PREFIX" "$ZQ_DEPS_STAMPS" "$ZQ_DEPS_SRC"

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(packages libraries)
for part in "${parts[@]}"; do
  case $part in
    packages)
      run_step packages "$here/deps/packages.sh" "$here/deps/packages.txt" ;;
    libraries)
      run_step protobuf   "$here/deps/protobuf.sh"
      run_step boost      "$here/deps/boost.sh"
      run_step jsoncpp    "$here/deps/jsoncpp.sh"
      run_step minizip    "$here/deps/minizip.sh" "$here/deps/minizip.cmake"
      run_step googletest "$here/deps/googletest.sh" ;;
    *)
      echo "usage: tools/install.sh [packages] [libraries]" >&2; exit 2 ;;
  esac
done

echo "install: done in $(( $(date +%s) - t0 )) s (prefix $ZQ_DEPS_PREFIX)"
