#!/bin/sh
# The long fault run of the updater: zembu killed with SIGKILL at 20 random
# moments of an export of a 100,000-row table with a memo column and at 20
# random moments of a hand-over of it; after each kill dbftool cat and
# dbfread must read exactly the old or the new content, and the next whole
# run must leave nothing else in the folder. Two updaters at once run too.
# Prints the figures of each part. Starts the local server when it does not
# run, and stops it again.
#   bench/updater_faults.sh [build folder] [rows] [kills]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rows=${2:-100000}
kills=${3:-20}
test_program=$build/tests/it_updater_faults_test
[ -x "$test_program" ] || { echo "missing $test_program: build it first" >&2; exit 2; }

started=no
if ! "$root/scripts/local-server" status >/dev/null 2>&1; then
  "$root/scripts/local-server" start >/dev/null
  started=yes
fi
log=$(mktemp)
trap 'rm -f "$log"; [ "$started" = yes ] && "$root/scripts/local-server" stop >/dev/null' EXIT
set -a
. "$root/var/local-server.env"
set +a

echo "load before: $(cat /proc/loadavg)"
start=$(date +%s)
status=0
ZEMBU_FAULT_ROWS=$rows ZEMBU_FAULT_KILLS=$kills QT_QPA_PLATFORM=offscreen "$test_program" >"$log" 2>&1 || status=$?
grep -E '^(export|hand-over|zembu.ini):|^\[       OK |^\[  FAILED  |^\[  PASSED  |Failure|neither' "$log" || true
echo "load after:  $(cat /proc/loadavg)"
echo "whole run: $(( $(date +%s) - start )) s"
exit $status
