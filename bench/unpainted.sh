#!/usr/bin/env bash
# The outputs that paint nothing (no renderer loaded) against the ones that paint, and this build against an
# earlier one, as whole processes of pictavo-convert: one drawing per run (its worker started on its own),
# and the same drawing COPIES times in one run (-j 1, workers forked by the fork server).
#   - -f svg --area page against -f xhtml of the same drawing (when the build has --area);
#   - with BEFORE set (an earlier build folder, or a folder holding its pictavo-convert, pictavo-worker and
#     pictavo-in-process.so): -f xhtml, -f svg and -f pdf of this build against that one.
# Each pair runs A B A B … RUNS times (default 11) after one warm-up of each, and prints the median wall time
# of each side and the median of the ratios A/B taken pair by pair (which holds when the machine's speed
# drifts).
#   [BEFORE=DIR] [RUNS=N] [COPIES=N] bench/unpainted.sh [CORPUS_FOLDER] [BUILD_FOLDER]
# SMALL and LARGE name the drawings (default a small icon and the corpus's biggest drawing).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:-$root/../shared/corpus}"
build="${2:-$root/build}"
convert="$build/cli/pictavo-convert"
runs="${RUNS:-11}"
copies="${COPIES:-8}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

program_in() { # the pictavo-convert of a build folder, or of a folder of programs
  if [ -x "$1/cli/pictavo-convert" ]; then echo "$1/cli/pictavo-convert"; else echo "$1/pictavo-convert"; fi
}

# shellcheck source=paired.sh
source "$root/bench/paired.sh"

small="$corpus/${SMALL:-guptavinay021-source+dewansh-misthra-security__44f32fdee9.cdr}"
large="$corpus/${LARGE:-$(sort -t$'\t' -k2 -n "$corpus/MANIFEST.tsv" | tail -n 1 | cut -f1)}"
mkdir "$scratch/small" "$scratch/large"
for i in $(seq "$copies"); do
  cp "$small" "$scratch/small/copy-$i.cdr"
  cp "$large" "$scratch/large/copy-$i.cdr"
done

echo "== pictavo-convert, whole process, medians of $runs paired runs"
for size in small large; do
  drawing=$small; [ "$size" = large ] && drawing=$large
  for inputs in one copies; do
    target="'$drawing'"; what="$(basename "$drawing") ($(stat -c %s "$drawing") bytes)"
    if [ "$inputs" = copies ]; then target="-j 1 '$scratch/$size'"; what="$copies copies of it, -j 1"; fi
    echo "  $what"
    if "$convert" --help 2>&1 | grep -q -- '--area'; then
      pair "-f svg --area page" "-f xhtml" \
        "'$convert' -q -f svg --area page -o \"\$out\" $target" "'$convert' -q -f xhtml -o \"\$out\" $target"
    else
      echo "    (this build has no --area: -f svg --area page is not measured)"
    fi
    if [ -n "${BEFORE:-}" ]; then
      before="$(program_in "$BEFORE")"
      for format in xhtml svg pdf; do
        pair "-f $format, this build" "-f $format, before" \
          "'$convert' -q -f $format -o \"\$out\" $target" "'$before' -q -f $format -o \"\$out\" $target"
      done
    fi
  done
done
