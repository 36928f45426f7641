#!/usr/bin/env bash
# What converting in worker processes costs, as whole processes of pictavo-convert, in paired runs (see
# paired.sh: A B A B …, the median of the ratios taken pair by pair, and their spread):
#   - one small drawing (SMALL, default guptavinay021-source+dewansh-misthra-security__44f32fdee9.cdr)
#     converted to -f xhtml, -f svg --area page and -f svg, each against libcdr's bare parse of the same
#     drawing (cdr-bare-parse: support test and parse into a drawing interface that does nothing);
#     pictavo-convert --help, and the libraries pictavo-convert loads itself;
#   - the whole corpus with -j 1 and -j 2, SVG and PDF: workers against the unsafe in-process conversion
#     (--no-sandbox, the way every drawing was converted before the workers) in the same run, and the
#     speed-up of -j 2 over -j 1; for SVG also workers started one by one as programs
#     (PICTAVO_WORKER_FORK_SERVER=0) instead of forked by the fork server;
#   - the peak memory of pictavo-convert itself while its worker parses a 2 GiB file with a valid RIFF
#     header (made here in a scratch folder, sparse, and removed again; SKIP_HUGE=1 leaves it out,
#     ONLY_HUGE=1 measures nothing else).
# RUNS pairs for the small drawing (default 21), CORPUS_RUNS for the corpus (default 3).
#   bench/worker.sh [CORPUS_FOLDER] [BUILD_FOLDER]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:-$root/../shared/corpus}"
build="${2:-$root/build}"
convert="$build/cli/pictavo-convert"
bare="$build/bench/cdr-bare-parse"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# shellcheck source=paired.sh
source "$root/bench/paired.sh"

if [ -z "${ONLY_HUGE:-}" ]; then
small="$corpus/${SMALL:-guptavinay021-source+dewansh-misthra-security__44f32fdee9.cdr}"
runs="${RUNS:-21}"
echo "== $(basename "$small") ($(stat -c %s "$small") bytes), whole process, medians of $runs paired runs"
if [ -x "$bare" ]; then
  for output in "-f xhtml:1.5" "-f svg --area page:1.8" "-f svg:3"; do
    pair "${output%%:*}" "bare parse" "'$convert' -q ${output%%:*} -o \"\$out\" '$small'" "'$bare' '$small'"
    printf '      target: at most %s times the bare parse\n' "${output##*:}"
  done
else
  echo "    (no $bare: build the target cdr-bare-parse)"
fi
: >"$scratch/help"
for _ in $(seq "$runs"); do milliseconds "$convert" --help >>"$scratch/help"; done
printf '    pictavo-convert --help: %.1f ms (median of %d; target under 10 ms)\n' "$(median <"$scratch/help")" "$runs"
printf '    libraries pictavo-convert loads itself: %d\n' \
  "$(LD_DEBUG=libs "$convert" --version 2>&1 >/dev/null | grep -c 'calling init')"

runs="${CORPUS_RUNS:-3}"
drawings=$(ls "$corpus"/*.cdr | wc -l)
echo "== whole corpus ($drawings drawings), workers against --no-sandbox, medians of $runs paired runs"
for format in svg pdf; do
  for jobs in 1 2; do
    pair "$format workers -j $jobs" "$format --no-sandbox -j $jobs" \
      "'$convert' -q -j $jobs -f $format -o \"\$out\" '$corpus'" \
      "'$convert' -q --no-sandbox -j $jobs -f $format -o \"\$out\" '$corpus'"
    echo "$pair_a" >"$scratch/$format-$jobs"
    printf '      target: at most 1.15; %.0f ms a drawing more in workers\n' \
      "$(echo "($pair_a - $pair_b) / $drawings" | bc -l)"
  done
  printf '    %s workers: speed-up of -j 2 over -j 1 (medians): %.2f (target at least 1.8)\n' "$format" \
    "$(echo "$(cat "$scratch/$format-1") / $(cat "$scratch/$format-2")" | bc -l)"
done
pair "svg workers started, -j 1" "svg --no-sandbox -j 1" \
  "PICTAVO_WORKER_FORK_SERVER=0 '$convert' -q -j 1 -f svg -o \"\$out\" '$corpus'" \
  "'$convert' -q --no-sandbox -j 1 -f svg -o \"\$out\" '$corpus'"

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
