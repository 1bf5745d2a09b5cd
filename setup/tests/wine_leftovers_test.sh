#!/usr/bin/env bash
# tools/zq's clean-up after the Windows tests, on a fake tree: stand-ins of a display, a
# wine server and a Wine service that ignores SIGTERM, with WINEPREFIX inside the tree,
# are ended and named; so is a private prefix left on disk. The tree's shared prefix
# stays, and so does everything of another tree: one whose path starts with the same
# letters, one elsewhere, and the shell that runs the clean-up with WINEPREFIX of its own.
set -uo pipefail
step_owner=wine_leftovers_test
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
source "$tools/wine/setup-step.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

fake=$(mktemp -d)
tree=$fake/build/win
mkdir -p "$tree/wineprefix/drive_c" "$tree/setup-prefixes/probe_test/prefix/drive_c" \
  "$fake/build/win2/setup-prefixes/probe_test/prefix/drive_c"
stand_in() {  # stand_in NAME PREFIX [stubborn]: a long sleep shown as NAME; prints its pid
  WINEPREFIX=$2 bash -c "${3:+trap '' TERM; }exec -a '$1' sleep 600" </dev/null >/dev/null 2>&1 &
  echo $!
}
left=("$(stand_in 'Xvfb :977' "$tree/setup-prefixes/probe_test/prefix")"
  "$(stand_in wineserver64 "$tree/setup-prefixes/probe_test/prefix")"
  "$(stand_in 'C:\windows\system32\winedevice.exe' "$tree/wineprefix" stubborn)")
others=("$(stand_in wineserver64 "$fake/build/win2/setup-prefixes/probe_test/prefix")"
  "$(stand_in wineserver64 "$fake/other/build/win/wineprefix")")
said=$(WINEPREFIX=$tree/wineprefix bash -c 'source "$1/wine/leftovers.sh" && end_wine_leftovers "$2" && echo cleaned' \
  bash "$tools" "$tree" 2>&1)
echo "$(date +%T) clean-up of a fake tree said: $(tr '\n' '|' <<<"$said")"
[[ $said == *cleaned ]] || fail "clean-up: it did not finish (or ended its own shell)"
for pid in "${left[@]}"; do
  grep -q "pid $pid: " <<<"$said" || fail "clean-up: it does not name pid $pid ($(tr '\0' ' ' </proc/$pid/cmdline))"
  for _ in $(seq 100); do runs "$pid" "" || break; sleep 0.1; done
  runs "$pid" "" && fail "clean-up: pid $pid ($(tr '\0' ' ' </proc/$pid/cmdline)) still runs"
done
for pid in "${others[@]}"; do
  runs "$pid" "" || fail "clean-up: pid $pid of another tree was ended"
done
[ ! -e "$tree/setup-prefixes/probe_test" ] || fail "clean-up: the private prefix left on disk is still there"
grep -q "removed the Wine prefix a test left: $tree/setup-prefixes/probe_test" <<<"$said" ||
  fail "clean-up: the removed prefix is not named"
[ -d "$tree/wineprefix/drive_c" ] || fail "clean-up: the tree's shared prefix was removed"
[ -d "$fake/build/win2/setup-prefixes/probe_test/prefix" ] || fail "clean-up: another tree's prefix was removed"
kill -9 "${left[@]}" "${others[@]}" 2>/dev/null
wait 2>/dev/null
rm -rf "$fake"

[ $failures -eq 0 ] && echo "the clean-up passed" || echo "$failures failures"
[ $failures -eq 0 ]
