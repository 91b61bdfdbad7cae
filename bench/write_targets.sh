#!/bin/sh
# Every speed target of the DBF engine, the datasets, dbftool and the server
# link in one run, each beside its anchor, and the table of ratios:
#
#   export      the updater's export of a 1,000,000-row price list  <= 1.3 x the C client loop,
#               peak memory                                           <= 1.5 x the DBF file
#   append      Append/Post through the DBF dataset                   >= 2 M rows/s, <= 2 x the handle's write
#   copy to     CopyToDataSet from a memory table into a DBF table    >= 2 M rows/s, <= 2 x the handle's write
#   copy from   CopyFromDataSet from a DBF table into a memory table  >= 2 M rows/s
#   cat         dbftool cat of the price list                         <= 5 x the engine's read of every field
#   read        the engine's read of every field                      <= 1.5 x read() touching every byte
#                                                                       one at a time,
#                                                                     >= 10 x shapelib
#               printed beside it, without a target: the engine's read against read() with the
#               bytes summed by vector instructions, and the field decoders alone over read() blocks
#               (what the read would cost with nothing between the file and the decoders)
#   list        the register's record list                            <= 1.2 x the C client loop
#
# The machine's cores are shared, so each benchmark runs REPETITIONS times
# (default 3), interleaved where the program allows it, and the fastest run
# counts; the processor time of each side is printed beside the wall time.
# Needs the local server (var/local-server.env is read when ZARN_DB_PORT is
# not set). The list benchmark's database "zarn_listbench" is made from the
# demo data (ZARN_LIST_BENCH_RECORDS, default 200000) when it is missing.
#
#   bench/write_targets.sh [build folder]      (default build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${REPETITIONS:-3}
if [ -z "${ZARN_DB_PORT:-}" ] && [ -f "$root/var/local-server.env" ]; then . "$root/var/local-server.env"; fi
: "${ZARN_DB_PORT:?start the local server (scripts/local-server start) first}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

. "$root/bench/list_database.sh"
ensure_list_database

"$build/bench/dbf_bench" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_out="$out/dbf.json" --benchmark_out_format=json >/dev/null
"$build/bench/export_bench" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_out="$out/export.json" --benchmark_out_format=json >/dev/null
"$build/bench/zarn_list_bench" --benchmark_out="$out/list.json" --benchmark_out_format=json >/dev/null || true

/usr/bin/python3 - "$out" <<'PY'
import json, sys, os
runs = {}
for name in ('dbf', 'export', 'list'):
    path = os.path.join(sys.argv[1], name + '.json')
    if not os.path.exists(path):
        continue
    for b in json.load(open(path))['benchmarks']:
        if b.get('run_type', 'iteration') != 'iteration' or b.get('error_occurred'):
            continue
        key = b['name'].split('/')[0].replace('zarn::', '')
        if key not in runs or b['real_time'] < runs[key]['real_time']:
            runs[key] = b

def get(name, kind='real_time'):
    b = runs.get(name)
    if b is None:
        return None
    return b[kind] if kind in b else b.get('counters', {}).get(kind)

rows = []
def ratio(label, slow, fast, target, ok, kind='real_time', slow_kind=None):
    a, b = get(slow, slow_kind or kind), get(fast, kind)
    if a is None or b is None:
        rows.append((label, 'not measured', target, ''))
        return
    r = a / b
    verdict = '' if ok is None else ('met' if ok(r) else 'MISSED')
    rows.append((label, f"{r:.2f}x", target, verdict))

def rate(label, name, records, kind='real_time'):
    t = get(name, kind)
    if t is None:
        rows.append((label, 'not measured', '>= 2 M/s', ''))
        return
    r = records / (t / 1000) / 1e6
    rows.append((label, f"{r:.2f} M/s", '>= 2 M/s', 'met' if r >= 2 else 'MISSED'))

for name in sorted(runs):
    b = runs[name]
    extra = '  '.join(f"{k}={b[k]:.4g}" for k in ('child_cpu_ms', 'peak_MB', 'file_MB', 'peak_to_file') if k in b)
    print(f"{name:22s} wall {b['real_time']:9.1f} ms   cpu {b['cpu_time']:9.1f} ms   {extra}")
print()
records = get('BM_EngineRead', 'records') or 1e6
for kind, word in (('real_time', 'wall'), ('cpu_time', 'cpu')):
    ratio(f"export / C client loop ({word})", 'BM_UpdaterExport', 'BM_CClientLoop', '<= 1.3', lambda r: r <= 1.3,
          kind if kind == 'real_time' else 'child_cpu_ms')
p = get('BM_UpdaterExport', 'peak_to_file')
rows.append(("export peak memory / DBF file", 'not measured' if p is None else f"{p:.2f}x", '<= 1.5',
             '' if p is None else ('met' if p <= 1.5 else 'MISSED')))
for kind, word in (('real_time', 'wall'), ('cpu_time', 'cpu')):
    rate(f"dataset Append/Post ({word})", 'BM_DatasetAppend', records, kind)
    ratio(f"dataset Append/Post / handle write ({word})", 'BM_DatasetAppend', 'BM_EngineWrite', '<= 2', lambda r: r <= 2, kind)
    rate(f"CopyToDataSet into DBF ({word})", 'BM_CopyToDataSet', records, kind)
    ratio(f"CopyToDataSet / handle write ({word})", 'BM_CopyToDataSet', 'BM_EngineWrite', '<= 2', lambda r: r <= 2, kind)
    rate(f"CopyFromDataSet from DBF ({word})", 'BM_CopyFromDataSet', records, kind)
ratio("dbftool cat / engine read (wall)", 'BM_DbftoolCat', 'BM_EngineRead', '<= 5', lambda r: r <= 5)
ratio("dbftool cat / engine read (cpu)", 'BM_DbftoolCat', 'BM_EngineRead', '<= 5', lambda r: r <= 5, 'cpu_time', 'child_cpu_ms')
for kind, word in (('real_time', 'wall'), ('cpu_time', 'cpu')):
    ratio(f"engine read / read() byte by byte ({word})", 'BM_EngineRead', 'BM_PlainReadByteByByte', '<= 1.5',
          lambda r: r <= 1.5, kind)
    ratio(f"engine read / read() vector sum ({word})", 'BM_EngineRead', 'BM_PlainReadVectorSum', '-', None, kind)
    ratio(f"decoders alone / read() vector sum ({word})", 'BM_DecodersOverReadBlocks', 'BM_PlainReadVectorSum', '-',
          None, kind)
    ratio(f"shapelib read / engine read ({word})", 'BM_ShapelibRead', 'BM_EngineRead', '>= 10', lambda r: r >= 10, kind)
ratio("record list / C client loop (wall)", 'BM_RegisterList', 'BM_CClientList', '<= 1.2', lambda r: r <= 1.2)
print(f"{'target':48s} {'measured':>14s}  {'target':8s}")
for label, value, target, verdict in rows:
    print(f"{label:48s} {value:>14s}  {target:8s} {verdict}")
PY
