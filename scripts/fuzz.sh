#!/usr/bin/env bash
# Builds the fuzzers with clang, AddressSanitizer and UndefinedBehaviorSanitizer (build-fuzz) and runs each
# for SECONDS (default 60) from a seed corpus made from the shared drawings (their page previews, their
# converted text and SVG, the drawings themselves). A crash fails the run and leaves its input in
# build-fuzz/findings/TARGET/. Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2; }
./scripts/install-deps.sh
jobs="$(nproc)"

# The converter that makes the seeds, built as the tests build it.
if [[ ! -x build/cli/pictavo-convert ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --parallel "$jobs" --target pictavo-convert pictavo-worker
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTAVO_FUZZ=ON \
  -DPICTAVO_BUILD_TESTS=OFF -DPICTAVO_BUILD_BENCH=OFF -DPICTAVO_BUILD_GUI=OFF >/dev/null
targets=(fuzz_worker_messages fuzz_image_kind fuzz_bmp_decoder fuzz_png_decoder fuzz_stored_previews
  fuzz_xml_start_tags fuzz_xhtml_pages fuzz_image_references)
cmake --build build-fuzz --parallel "$jobs" --target "${targets[@]}"

corpus="${PICTAVO_CORPUS_DIR:-$(pwd)/../shared/corpus}"
seeds=build-fuzz/seeds
if [[ ! -d "$seeds" ]]; then
  mkdir -p "$seeds"/{drawings,bmp,png,text,messages}
  if [[ -d "$corpus" ]]; then
    # The smaller drawings whole, their stored pictures, and their converted text and SVG.
    find "$corpus" -maxdepth 1 -name '*.cdr' -size -600k -print0 | head -z -n 12 | xargs -0 -r cp -t "$seeds/drawings"
    for drawing in "$seeds"/drawings/*.cdr; do
      [[ -e "$drawing" ]] || continue
      name="$(basename "$drawing" .cdr)"
      unzip -p "$drawing" 'previews/page1.png' > "$seeds/png/$name.png" 2>/dev/null || rm -f "$seeds/png/$name.png"
      unzip -p "$drawing" 'metadata/thumbnails/page1.bmp' > "$seeds/bmp/$name.bmp" 2>/dev/null || rm -f "$seeds/bmp/$name.bmp"
      build/cli/pictavo-convert -q -f xhtml -o "$seeds/text" "$drawing" 2>/dev/null || true
      build/cli/pictavo-convert -q -f svg --area page -o "$seeds/text" "$drawing" 2>/dev/null || true
    done
    find "$seeds/text" -type f ! -name '*.xhtml' ! -name '*.svg' -delete
    find "$seeds" -type f -empty -delete
  else
    echo "fuzz.sh: no shared drawings at $corpus: the fuzzers start from small seeds of their own" >&2
  fi
  # As a worker frames them (a type, then little-endian lengths and numbers), behind the two bytes that
  # pick how they arrive and what was asked: a parse's converted text of 1 page, and an export's outcome.
  printf '\xff\x01X\x14\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0\x04\0\0\0\0\0\0\0<a/>' > "$seeds/messages/converted"
  printf '\x07\x00F\x10\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0' > "$seeds/messages/outcome"
  printf 'GIF89a' > "$seeds/png/gif"
  printf '<svg><image href="Logo-1.png"/></svg>' > "$seeds/text/tiny.svg"
fi

# Where each fuzzer starts.
declare -A from=(
  [fuzz_worker_messages]=messages [fuzz_image_kind]="png bmp" [fuzz_bmp_decoder]=bmp
  [fuzz_png_decoder]=png [fuzz_stored_previews]=drawings [fuzz_xml_start_tags]=text
  [fuzz_xhtml_pages]=text [fuzz_image_references]=text)
failed=()
for target in "${targets[@]}"; do
  work="build-fuzz/work/$target" findings="build-fuzz/findings/$target"
  mkdir -p "$work" "$findings"
  dirs=("$work")
  for dir in ${from[$target]}; do dirs+=("$seeds/$dir"); done
  echo "== $target: ${seconds} s"
  if ! build-fuzz/fuzz/"$target" -max_total_time="$seconds" -max_len=1048576 -rss_limit_mb=2048 \
      -timeout=20 -print_final_stats=1 -artifact_prefix="$findings/" "${dirs[@]}" \
      > "build-fuzz/$target.log" 2>&1; then
    tail -n 40 "build-fuzz/$target.log" >&2
    failed+=("$target")
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "build-fuzz/$target.log" || true
done
if ((${#failed[@]})); then
  echo "fuzz.sh: found a crash in: ${failed[*]} (inputs in build-fuzz/findings/)" >&2
  exit 1
fi
echo "fuzz.sh: no crash in ${#targets[@]} fuzzers"
