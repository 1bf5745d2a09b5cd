# What the Wine tests of a build tree may leave when a runner is killed outright (ctest's
# time-out kills the process it started with SIGKILL, so no trap of the runner runs, and
# the display and wine server it started run in sessions of their own). Sourced by
# tools/zq, which calls end_wine_leftovers after the Windows tests.
#
#   end_wine_leftovers WIN_TREE
#
# ends every process whose environment names a Wine prefix inside WIN_TREE (the runners'
# displays, the wine servers and Wine's programs all inherit WINEPREFIX from the runner)
# and removes the private prefixes left in WIN_TREE/setup-prefixes, saying so of each.
# The build's shared prefix stays for its next run. Nothing of another tree is touched:
# other trees on the machine may be running their Wine tests meanwhile.
source "$(dirname "${BASH_SOURCE[0]}")/setup-step.sh"

# Prints "pid command line" of each running process whose environment names a prefix
# inside the tree $1; the calling shell and the processes it runs under never count.
wine_tree_processes() {
  local inside=${1%/}/ pid file stat entry
  local -a env
  local -A ours=()
  pid=$BASHPID
  while [ "${pid:-0}" -gt 1 ] && [ -z "${ours[$pid]:-}" ]; do
    ours[$pid]=1
    read -r stat 2>/dev/null <"/proc/$pid/stat" || break
    # After the name: the state, then the parent's pid.
    read -r _ pid _ <<<"${stat##*) }"
  done
  # grep finds the candidates; the entry itself is then compared as text.
  for file in $(grep -lsaz -F -- "WINEPREFIX=$inside" /proc/[0-9]*/environ); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ -z "${ours[$pid]:-}" ] && runs "$pid" "" || continue
    mapfile -d '' -t env 2>/dev/null <"$file" || continue
    for entry in "${env[@]}"; do
      if [[ $entry == "WINEPREFIX=$inside"* ]]; then
        echo "$pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")"
        break
      fi
    done
  done
}

end_wine_leftovers() {
  local tree=${1%/} pid cmd folder
  local -a pids=()
  while read -r pid cmd; do
    echo "zq: ending what a Wine test left running: pid $pid: $cmd"
    pids+=("$pid")
  done < <(wine_tree_processes "$tree")
  end_pids "${pids[@]}"
  # A private runner removes its prefix when it ends; one still here was left.
  if [ -z "${ZQ_KEEP_PREFIX:-}" ]; then
    for folder in "$tree"/setup-prefixes/*; do
      [ -e "$folder" ] || continue
      rm -rf "$folder"
      echo "zq: removed the Wine prefix a test left: $folder"
    done
  fi
  return 0
}
