# Paired whole-process timings for the benchmark scripts (sourced, not run). The caller sets $scratch (a
# folder of its own) and $runs (how many pairs).
#
# pair LABEL_A LABEL_B COMMAND_A COMMAND_B: runs A B A B … $runs times after one warm-up of each (each
# command a string that may name a fresh output folder as $out; its wall time alone is counted), prints the median wall time of each
# side and the median of the ratios A/B taken pair by pair (which holds when the machine's speed drifts),
# with the smallest and largest ratio to show how noisy the machine was. Leaves the medians in pair_a,
# pair_b and pair_ratio (milliseconds, and A/B).

milliseconds() { # the command's wall time, read from bash's own clock (no process of its own)
  local start end
  start=${EPOCHREALTIME/./}
  "$@" >/dev/null 2>&1 || true
  end=${EPOCHREALTIME/./}
  echo "scale=3; ($end - $start) / 1000" | bc
}

timed() { # a command string, run with a fresh output folder in $out made and removed outside the timing
  out=$(mktemp -d -p "$scratch")
  milliseconds eval "$1"
  rm -rf "$out"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

pair() {
  local ta tb
  : >"$scratch/a" && : >"$scratch/b" && : >"$scratch/r"
  for i in $(seq 0 "$runs"); do
    ta=$(timed "$3")
    tb=$(timed "$4")
    [ "$i" = 0 ] && continue # the warm-up
    echo "$ta" >>"$scratch/a"
    echo "$tb" >>"$scratch/b"
    echo "$ta / $tb" | bc -l >>"$scratch/r"
  done
  pair_a=$(median <"$scratch/a")
  pair_b=$(median <"$scratch/b")
  pair_ratio=$(median <"$scratch/r")
  printf '    %-30s %9.1f ms   %-30s %9.1f ms   ratio %.3f (%.2f to %.2f)\n' "$1" "$pair_a" "$2" "$pair_b" \
    "$pair_ratio" "$(sort -g "$scratch/r" | head -n 1)" "$(sort -g "$scratch/r" | tail -n 1)"
}
