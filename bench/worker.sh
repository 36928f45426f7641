#!/usr/bin/env bash
# What converting in worker processes costs and gains, against the unsafe in-process conversion
# (--no-sandbox, the way every drawing was converted before the workers):
#   - whole-corpus throughput with -j 1 and -j 2 (SVG and PDF), the speed-up of -j 2, and what a drawing
#     costs more in a worker than in process; for SVG also with workers started one by one as programs
#     (PICTAVO_WORKER_FORK_SERVER=0) instead of forked by the fork server;
#   - one small drawing to SVG (SMALL, default sk1project+uniconvertor__c23e98e773.cdr, else the smallest),
#     pictavo-convert --help against libcdr's bare parse of that drawing, and the libraries
#     pictavo-convert loads itself (best of many runs);
#   - the peak memory of pictavo-convert itself while its worker parses a 2 GiB file with a valid RIFF
#     header (made here in a scratch folder, sparse, and removed again; SKIP_HUGE=1 leaves it out).
#   bench/worker.sh [CORPUS_FOLDER] [BUILD_FOLDER]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:-$root/../shared/corpus}"
build="${2:-$root/build}"
convert="$build/cli/pictavo-convert"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

seconds() { # the command's wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

best_of() { # runs, then the command: the best wall time
  local runs="$1" best="" t; shift
  for _ in $(seq "$runs"); do
    t=$(seconds "$@")
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

runs="${RUNS:-3}"
if [ -z "${ONLY_HUGE:-}" ]; then
drawings=$(ls "$corpus"/*.cdr | wc -l)
echo "== whole corpus ($drawings drawings), best of $runs"
for format in svg pdf; do
  modes=(worker in-process)
  [ "$format" = svg ] && modes=(worker started in-process)
  for mode in "${modes[@]}"; do
    flag=() environment=()
    [ "$mode" = in-process ] && flag=(--no-sandbox)
    [ "$mode" = started ] && environment=(PICTAVO_WORKER_FORK_SERVER=0)
    for jobs in 1 2; do
      t=$(best_of "$runs" env "${environment[@]}" bash -c "out=\$(mktemp -d -p '$scratch'); '$convert' -q ${flag[*]} -j $jobs -f $format -o \"\$out\" '$corpus'; rm -rf \"\$out\"")
      echo "$t" >"$scratch/$format-$mode-$jobs"
      printf '  %-4s %-11s -j %d  %7.2f s\n' "$format" "$mode" "$jobs" "$t"
    done
    printf '  %-4s %-11s speed-up of -j 2 over -j 1: %.2f\n' "$format" "$mode" \
      "$(echo "$(cat "$scratch/$format-$mode-1") / $(cat "$scratch/$format-$mode-2")" | bc -l)"
  done
  for mode in "${modes[@]}"; do
    [ "$mode" = in-process ] && continue
    printf '  %-4s %-11s -j 1 costs %.0f ms a drawing more than in process\n' "$format" "$mode" \
      "$(echo "($(cat "$scratch/$format-$mode-1") - $(cat "$scratch/$format-in-process-1")) * 1000 / $drawings" | bc -l)"
  done
done

small="$corpus/${SMALL:-sk1project+uniconvertor__c23e98e773.cdr}"
[ -f "$small" ] || small="$(ls -Sr "$corpus"/*.cdr | head -n 1)"
echo "== one small drawing to SVG ($(basename "$small"), $(stat -c %s "$small") bytes), best of 20"
for mode in worker in-process; do
  flag=(); [ "$mode" = in-process ] && flag=(--no-sandbox)
  t=$(best_of 20 bash -c "out=\$(mktemp -d -p '$scratch'); '$convert' -q ${flag[*]} -o \"\$out\" '$small'; rm -rf \"\$out\"")
  echo "$t" >"$scratch/small-$mode"
  printf '  %-11s %6.1f ms\n' "$mode" "$(echo "$t * 1000" | bc -l)"
done
printf '  worker / in-process: %.2f\n' "$(echo "$(cat "$scratch/small-worker") / $(cat "$scratch/small-in-process")" | bc -l)"
help=$(best_of 20 "$convert" --help)
printf '  pictavo-convert --help: %6.1f ms (best of 20)\n' "$(echo "$help * 1000" | bc -l)"
if [ -x "$build/bench/cdr-bare-parse" ]; then
  bare=$(best_of 20 "$build/bench/cdr-bare-parse" "$small")
  printf '  libcdr bare parse of it: %6.1f ms; --help / bare parse: %.2f\n' "$(echo "$bare * 1000" | bc -l)" \
    "$(echo "$help / $bare" | bc -l)"
fi
printf '  libraries pictavo-convert loads itself: %d\n' \
  "$(LD_DEBUG=libs "$convert" --version 2>&1 >/dev/null | grep -c 'calling init')"
printf '  pictavo-worker alone (starts, finds no mode): %6.1f ms (best of 20)\n' \
  "$(echo "$(best_of 20 "$build/worker/pictavo-worker") * 1000" | bc -l)"

fi
[ -n "${SKIP_HUGE:-}" ] && exit 0

echo "== 2 GiB drawing with a valid RIFF header"
huge="$scratch/huge.cdr"
# A real RIFF drawing (zipped ones are not RIFF), grown with zeros to 2 GiB and its RIFF size set to match.
for f in "$corpus"/*.cdr; do [ "$(head -c 4 "$f")" = RIFF ] && { cp "$f" "$huge"; break; }; done
truncate -s 2G "$huge"
printf '\xf8\xff\xff\x7f' | dd of="$huge" bs=1 seek=4 conv=notrunc status=none
mkdir "$scratch/huge-out"
"$convert" -q -f svg -o "$scratch/huge-out" "$huge" 2>"$scratch/huge-err" &
parent=$!
parent_peak=0 worker_peak=0
start=$(date +%s.%N)
while kill -0 "$parent" 2>/dev/null; do
  kib=$(awk '/VmHWM/ {print $2}' "/proc/$parent/status" 2>/dev/null || echo 0)
  [ -n "$kib" ] && [ "$kib" -gt "$parent_peak" ] && parent_peak=$kib
  # The workers: children of pictavo-convert, or of its fork server.
  children=$(cat /proc/"$parent"/task/*/children 2>/dev/null || true)
  for child in $children $(for c in $children; do cat /proc/"$c"/task/*/children 2>/dev/null; done); do
    kib=$(awk '/VmHWM/ {print $2}' "/proc/$child/status" 2>/dev/null || echo 0)
    [ -n "$kib" ] && [ "$kib" -gt "$worker_peak" ] && worker_peak=$kib
  done
  sleep 0.1
done
wait "$parent" || true
end=$(date +%s.%N)
printf '  pictavo-convert peak %.1f MiB, its worker peak %.1f MiB, %.1f s\n' \
  "$(echo "$parent_peak / 1024" | bc -l)" "$(echo "$worker_peak / 1024" | bc -l)" "$(echo "$end - $start" | bc -l)"
echo "  reported: $(cat "$scratch/huge-err")"
