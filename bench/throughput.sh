#!/usr/bin/env bash
# Whole-corpus throughput of pictavo-convert with one and two workers, and the
# peak memory of converting the largest drawing to PDF.
#   bench/throughput.sh [CORPUS_FOLDER] [BUILD_FOLDER]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:-$root/../shared/corpus}"
build="${2:-$root/build}"
convert="$build/cli/pictavo-convert"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

measure() { # label, then the command; prints wall seconds and peak MiB
  local label="$1"; shift
  /usr/bin/time -f "%e %M" -o "$scratch/time" "$@" >/dev/null 2>&1 || true
  read -r wall kib < <(tail -n 1 "$scratch/time")
  printf '%-34s wall %6.2f s   peak %7.1f MiB\n' "$label" "$wall" "$(echo "$kib / 1024" | bc -l)"
  echo "$wall"  >"$scratch/last"
}

for format in svg pdf; do
  for jobs in 1 2; do
    best=""
    for run in 1 2 3; do
      out="$scratch/$format-$jobs-$run"; mkdir "$out"
      measure "-f $format -j $jobs (run $run)" "$convert" -q -j "$jobs" -f "$format" -o "$out" "$corpus"
      rm -rf "$out"
      w=$(cat "$scratch/last")
      if [ -z "$best" ] || [ "$(echo "$w < $best" | bc)" = 1 ]; then best=$w; fi
    done
    echo "$best" >"$scratch/best-$format-$jobs"
  done
  printf 'speed-up of -j 2 over -j 1 (%s, best runs): %.2f\n\n' "$format" \
    "$(echo "$(cat "$scratch/best-$format-1") / $(cat "$scratch/best-$format-2")" | bc -l)"
done

largest="$(ls -S "$corpus"/*.cdr | head -n 1)"
out="$scratch/largest"; mkdir "$out"
measure "largest drawing to PDF" "$convert" -q -f pdf -o "$out" "$largest"
measure "largest drawing to SVG" "$convert" -q -f svg -o "$out" "$largest"
