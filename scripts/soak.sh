#!/usr/bin/env bash
# Runs the load tests over and over for MINUTES (10 by default) with more
# writers and readers than the test command uses, each run on a fresh file,
# and prints what they did: commits, busy retries, rows verified and the
# slowest commit. Stops at the first failing run.
#
#   bash scripts/soak.sh [MINUTES]
#
# The size of a run can be changed by VNL_LOAD_WRITERS, VNL_LOAD_READERS,
# VNL_LOAD_ROUNDS, VNL_LOAD_ROWS and VNL_LOAD_KILLS. The output of every run
# is kept in build/soak/soak.log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes="${1:-10}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/soak" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVNL_BUILD_EXAMPLES=OFF -DVNL_INSTALL=OFF > /dev/null

export VNL_LOAD_WRITERS="${VNL_LOAD_WRITERS:-16}"
export VNL_LOAD_READERS="${VNL_LOAD_READERS:-8}"
export VNL_LOAD_ROUNDS="${VNL_LOAD_ROUNDS:-50}"
export VNL_LOAD_ROWS="${VNL_LOAD_ROWS:-10}"
export VNL_LOAD_KILLS="${VNL_LOAD_KILLS:-20}"

log="$root/build/soak/soak.log"
: > "$log"
started=$(date +%s)
end=$((started + minutes * 60))
runs=0
status=0
while [ "$(date +%s)" -lt "$end" ]; do
  if ! "$root/build/soak/tests/load_tests" \
      --gtest_filter='ProcessLoad.*:ThreadLoad.ReadersSeeOnlyWholeCommittedBatches:CatalogueLoad.*' >> "$log" 2>&1; then
    echo "soak: run $((runs + 1)) failed; its output is at the end of $log"
    status=1
    break
  fi
  runs=$((runs + 1))
done
elapsed=$(( $(date +%s) - started ))

echo "soak: $runs runs in $((elapsed / 60)) min $((elapsed % 60)) s;" \
     "each run $VNL_LOAD_WRITERS writers, $VNL_LOAD_READERS readers," \
     "$VNL_LOAD_ROUNDS batches of $VNL_LOAD_ROWS rows a writer, $VNL_LOAD_KILLS kills"
# The figures lines: "load figures RUN: commits N, busy retries N, rows verified N, slowest commit S s, ..."
grep '^load figures ' "$log" | sed -E 's/ [0-9]+ times:/:/' | awk '
  {
    line = $0
    sub(/^load figures /, "", line)
    run = substr(line, 1, index(line, ":") - 1)
    match(line, /commits [0-9]+/);        commits = substr(line, RSTART + 8, RLENGTH - 8)
    match(line, /busy retries [0-9]+/);   busy = substr(line, RSTART + 13, RLENGTH - 13)
    match(line, /rows verified [0-9]+/);  rows = substr(line, RSTART + 14, RLENGTH - 14)
    match(line, /slowest commit [0-9.]+/); slow = substr(line, RSTART + 15, RLENGTH - 15)
    if (!(run in seen)) { seen[run] = 1; order[++n] = run }
    c[run] += commits; b[run] += busy; r[run] += rows; k[run]++
    if (slow + 0 > s[run] + 0) s[run] = slow
    if (slow + 0 > all_s + 0) all_s = slow
    all_c += commits; all_b += busy; all_r += rows
  }
  END {
    printf "%-24s %6s %10s %13s %15s %16s\n", "load", "runs", "commits", "busy retries", "rows verified", "slowest commit"
    for (i = 1; i <= n; i++) {
      run = order[i]
      printf "%-24s %6d %10d %13d %15d %14.3f s\n", run, k[run], c[run], b[run], r[run], s[run]
    }
    printf "%-24s %6s %10d %13d %15d %14.3f s\n", "all", "", all_c, all_b, all_r, all_s
  }'
# "catalogue load: V versions, F instance files, S steps, B busy retries"
grep '^catalogue load: ' "$log" | awk '
  { runs++; versions += $3; files += $5; steps += $8; busy += $10 }
  END {
    if (runs > 0)
      printf "catalogue load: %d runs, %d versions edited, %d instance files made and upgraded, %d steps, %d busy retries\n",
             runs, versions, files, steps, busy
  }'
exit $status
