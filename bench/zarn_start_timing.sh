#!/usr/bin/env bash
# The register's start up to its list of 200,000 records on the screen, the
# Linux zarn beside zarn.exe under Wine, on one display, server and database:
#
#   bench/zarn_start_timing.sh [LINUX_BUILD [WINDOWS_BUILD]]   (default build/, build-windows/)
#
# Each program gets an installation of its own in a temporary folder (the
# Windows one through its installer, setupzar.exe /S /DIR=), pointed at the
# database "zarn_listbench" (bench/list_database.sh makes it), with the
# version check off. A first start of each, not counted, refreshes the code
# lists as every first start of a day does and warms the server. Then the two
# start REPETITIONS times (default 3) by turns. A start is timed from the
# moment it is launched to the moment the program has painted the loaded
# list: with ZARN_START_REPORT set, the program appends a line to that file
# then, with its own times since its start-up began and for the list alone.
# Wine's server is kept running between the starts, as Windows would be.
#
# Both programs keep their splash up for 3 seconds from the start, so a
# start takes at least that; the list's own time is printed beside it.
# Needs the local server (scripts/local-server start) and the FTP peer's
# settings (scripts/ftp-peer start), which the demo installation reads.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux=$(cd "${1:-$root/build}" && pwd)
win=$(cd "${2:-$root/build-windows}" && pwd)
reps=${REPETITIONS:-3}
. "$root/var/local-server.env"
. "$root/bench/list_database.sh"
ensure_list_database

work=$(mktemp -d /tmp/zarn-start.XXXXXX)
export WINEPREFIX="${ZARN_BENCH_WINEPREFIX:-$HOME/.wine-zarn-bench}" WINEDEBUG=-all LC_ALL=cs_CZ.UTF-8
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
[ -d "$WINEPREFIX" ] || WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1 || true
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineserver -p
# The display has no window manager. Wine, which leaves its windows to one
# by default, then waits 2 s for it at every top-level window that closes,
# the splash too; Windows has no such wait. Its windows are its own here.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

# install SYSTEM: the demo installation in $work/SYSTEM for the benchmark's
# database, without the version check.
install() {
  local family=$work/$1
  "$root/scripts/prepare-demo" "$linux" "$family" >/dev/null
  sed -i 's/^Database=.*/Database=zarn_listbench\r/' "$family/Tarvol05.ini"
  printf '[TFmozno]\r\nsuiCheckBoxTestVerze_Checked=False\r\n' > "$family/zarn05/zarn.ini"
}
install linux
install windows
rm -f "$work/windows/zarn05/zarn" "$work/windows/zarn05/zembu"
wine "$win/setup/setupzar.exe" /S "/DIR=$(winepath -w "$work/windows/zarn05")" >/dev/null 2>&1

# start SYSTEM: starts the program of SYSTEM, waits for its report and ends
# it; prints the launch-to-list time in ms and the report's line.
start() {
  local folder=$work/$1/zarn05 report=$work/$1.report program pid t0 t1
  rm -f "$report"
  if [ "$1" = linux ]; then
    program=("$folder/zarn")
    export ZARN_START_REPORT=$report
  else
    program=(wine "$folder/zarn.exe")
    ZARN_START_REPORT=$(winepath -w "$report")
    export ZARN_START_REPORT
  fi
  t0=$(date +%s%N)
  (cd "$folder" && exec "${program[@]}" >/dev/null 2>&1) &
  pid=$!
  for _ in $(seq 30000); do grep -q '^records' "$report" 2>/dev/null && break; sleep 0.01; done
  t1=$(date +%s%N)
  if [ "$1" = linux ]; then kill "$pid"; else pkill -f 'zarn05.zarn\.exe' || true; fi
  wait "$pid" 2>/dev/null || true
  grep -q '^records' "$report" || { echo "zarn_start_timing: $1 showed no list" >&2; exit 1; }
  echo "$(( (t1 - t0) / 1000000 )) $(head -n 1 "$report")"
}

start linux >/dev/null
start windows >/dev/null
for i in $(seq "$reps"); do
  for system in linux windows; do
    echo "$system $(start "$system")" | tee -a "$work/runs"
  done
done

# The fastest start of each counts.
awk '
  { total[$1] = (total[$1] == "" || $2 < total[$1]) ? $2 : total[$1]
    list[$1] = (list[$1] == "" || $8 < list[$1]) ? $8 : list[$1]
    records[$1] = $4 }
  END {
    printf "\n%-8s %9s %18s %12s\n", "", "records", "launch to list ms", "list ms"
    for (s in total) printf "%-8s %9d %18d %12d\n", s, records[s], total[s], list[s]
    printf "\nWindows / Linux: launch to list %.2f x (target <= 1.5), list alone %.2f x\n",
      total["windows"] / total["linux"], list["windows"] / list["linux"]
  }' "$work/runs"
