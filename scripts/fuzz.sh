#!/usr/bin/env bash
# Builds the fuzz preset (clang, sanitizers, every library instrumented) and
# runs the libFuzzer targets, one process per target, in parallel.
#
#   scripts/fuzz.sh run   [-t SECONDS] [-r RUNS] [-o DIR] [--no-build] [TARGET...]
#       Fuzzes each target until SECONDS (default 60) or RUNS (default
#       unlimited) is reached, whichever comes first. Works in DIR/<target>/
#       (default /tmp/korimax-fuzz): corpus/ (starts from the seeds in
#       tests/fuzz/corpus/<target>/), artifacts/ (crashes, leaks, timeouts),
#       log. Prints a summary when all are done. Each target's TMPDIR (the
#       extraction's scratch folders) is on tmpfs, $FUZZ_TMP (default
#       /dev/shm/korimax-fuzz/<target>), as file-system work is most of a run.
#   scripts/fuzz.sh cov   [-r RUNS] [-o DIR] [--no-build] [TARGET...]
#       A fixed, repeatable short run (seed 1, RUNS default 30000, from the
#       seeds only, nothing kept): prints each target's coverage (cov, ft).
#   scripts/fuzz.sh summary [-o DIR] [TARGET...]
#       The summary of an earlier or running `run`.
#   scripts/fuzz.sh merge [-o DIR] [-m MAX_LEN] [--no-build] [TARGET...]
#       Adds to the seeds those inputs of DIR/<target>/corpus that reach an
#       edge the seeds do not (-merge=1 -use_counters=0, inputs up to MAX_LEN
#       bytes; by default each target's own, as `run` fuzzed it: 4096 or its
#       largest seed or input, if larger). The seeds already there stay: the
#       libraries underneath (libarchive, libjpeg, Qt) carry no coverage, so the
#       hand-made seeds' variety (every LZH method and level) is not
#       measured and would not survive a minimisation.
#
# TARGET defaults to every target of the fuzz build (build/fuzz/fuzzers.tsv).
# A reproducer that showed a fault in library code goes to
# tests/fuzz/regressions/<target>/; ctest --preset fuzz replays seeds and
# reproducers of every target.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build/fuzz
seeds=${FUZZ_SEEDS:-$repo/tests/fuzz/corpus}  # FUZZ_SEEDS: another seed folder (cov)

command=${1:-}
[ -n "$command" ] && shift || true
seconds=60 runs=-1 out=/tmp/korimax-fuzz build_first=1 max_len=
case $command in
  run|cov|summary|merge) ;;
  *) sed -n '2,30p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
[ "$command" = cov ] && runs=30000
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    -t) seconds=$2; shift 2 ;;
    -r) runs=$2; shift 2 ;;
    -o) out=$2; shift 2 ;;
    -m) max_len=$2; shift 2 ;;
    --no-build) build_first=0; shift ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

if [ "$command" != summary ] && [ "$build_first" = 1 ]; then
  (cd "$repo" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j6 --target fuzzers)
fi
[ -f "$build/fuzzers.tsv" ] || { echo "fuzz.sh: no $build/fuzzers.tsv; build the fuzz preset" >&2; exit 1; }

declare -A executable
order=()
while IFS=$'\t' read -r name path; do
  executable[$name]=$path
  order+=("$name")
done < "$build/fuzzers.tsv"
[ ${#targets[@]} -gt 0 ] || targets=("${order[@]}")
for t in "${targets[@]}"; do
  [ -n "${executable[$t]:-}" ] || { echo "fuzz.sh: no fuzz target $t" >&2; exit 2; }
done

export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
tmp_root=${FUZZ_TMP:-/dev/shm/korimax-fuzz}
[ -d "$(dirname "$tmp_root")" ] && [ -w "$(dirname "$tmp_root")" ] || tmp_root=$out/tmp
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# The last status line of a libFuzzer log: "runs cov ft corpus".
status_of() {
  local log=$1 line
  line=$(grep -a -E '^#[0-9]+[[:space:]].*(cov|ft): ' "$log" | tail -n 1 || true)
  local n cov ft corp
  n=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$line")
  cov=$(grep -oE 'cov: [0-9]+' <<<"$line" | cut -d' ' -f2 || true)
  ft=$(grep -oE 'ft: [0-9]+' <<<"$line" | cut -d' ' -f2 || true)
  corp=$(grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' <<<"$line" | cut -d' ' -f2 || true)
  local executed
  executed=$(grep -a -oE 'stat::number_of_executed_units: [0-9]+' "$log" | tail -n 1 | awk '{print $2}' || true)
  echo "${executed:-$n} ${cov:--} ${ft:--} ${corp:--}"
}

summary() {
  printf '%-20s %12s %7s %7s %14s %9s  %s\n' target runs cov ft corpus files findings
  for t in "${targets[@]}"; do
    local dir=$out/$t
    [ -f "$dir/log" ] || { printf '%-20s (not run)\n' "$t"; continue; }
    read -r n cov ft corp < <(status_of "$dir/log")
    local files findings
    files=$(find "$dir/corpus" -type f 2>/dev/null | wc -l)
    findings=$(find "$dir/artifacts" -type f 2>/dev/null -printf '%f ' | head -c 300)
    printf '%-20s %12s %7s %7s %14s %9s  %s\n' "$t" "$n" "$cov" "$ft" "$corp" "$files" "${findings:-none}"
  done
}

case $command in
  run)
    pids=()
    for t in "${targets[@]}"; do
      dir=$out/$t
      mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/work" "$tmp_root/$t"
      cp -n "$seeds/$t"/* "$dir/corpus/" 2>/dev/null || true
      (cd "$dir/work" && TMPDIR=$tmp_root/$t exec "${executable[$t]}" \
        -max_total_time="$seconds" -runs="$runs" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log" 2>&1) &
      pids+=($!)
      echo "fuzz.sh: $t started (pid $!, log $dir/log)"
    done
    status=0
    for p in "${pids[@]}"; do wait "$p" || status=1; done
    summary
    exit $status
    ;;
  cov)
    for t in "${targets[@]}"; do
      dir=$out/cov/$t
      rm -rf "$dir"
      mkdir -p "$dir/empty" "$dir/artifacts" "$tmp_root/cov-$t"
      # New inputs go to the empty first folder and are thrown away: every
      # run starts from the same seeds.
      (cd "$dir" && TMPDIR=$tmp_root/cov-$t exec "${executable[$t]}" -seed=1 -runs="$runs" -timeout=30 \
        -artifact_prefix="$dir/artifacts/" "$dir/empty" "$seeds/$t" >"$dir/log" 2>&1) &
    done
    wait || true
    printf '%-20s %7s %7s %8s  %s\n' target cov ft runs findings
    for t in "${targets[@]}"; do
      dir=$out/cov/$t
      read -r n cov ft corp < <(status_of "$dir/log")
      findings=$(find "$dir/artifacts" -type f -printf '%f ' | head -c 300)
      printf '%-20s %7s %7s %8s  %s\n' "$t" "$cov" "$ft" "$n" "${findings:-none}"
    done
    ;;
  summary)
    summary
    ;;
  merge)
    for t in "${targets[@]}"; do
      [ -d "$out/$t/corpus" ] || { echo "fuzz.sh: no $out/$t/corpus" >&2; exit 1; }
      scratch=$(mktemp -d)
      before=$(find "$seeds/$t" -type f | wc -l)
      # libFuzzer's own choice when no -max_len is given: a disc image's
      # seeds are tens of KB, and cut to 4096 bytes they are no image.
      len=$max_len
      if [ -z "$len" ]; then
        len=$(find "$seeds/$t" "$out/$t/corpus" -type f -printf '%s\n' | sort -n | tail -n 1)
        [ "${len:-0}" -gt 4096 ] || len=4096
      fi
      (cd "$scratch" && TMPDIR=$scratch "${executable[$t]}" -merge=1 -use_counters=0 \
        -max_len="$len" -timeout=30 "$seeds/$t" "$out/$t/corpus" >"$scratch/log" 2>&1) ||
        { echo "fuzz.sh: merge of $t failed, see $scratch/log" >&2; exit 1; }
      rm -rf "$scratch"
      echo "fuzz.sh: $t (max_len $len): $before seeds, now $(find "$seeds/$t" -type f | wc -l)," \
        "$(du -sb "$seeds/$t" | cut -f1) bytes"
    done
    ;;
esac
