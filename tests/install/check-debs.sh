#!/usr/bin/env bash
# Packages the tested build with scripts/make-debs.sh, checks what the packages declare and hold, and runs
# the programs extracted from them: the converter with its worker and modules from the extracted tree,
# the thumbnailer as its .thumbnailer entry says, the viewer.
#   check-debs.sh SOURCE_DIR BUILD_DIR VERSION CORPUS_DIR
# Exits with 77 (skipped) when dpkg's tools are missing, or after the other checks when the corpus is.
set -euo pipefail
source_dir="$1" build="$2" version="$3" corpus="$4"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (apt install dpkg-dev)"
    exit 77
  fi
done

scratch="$build/tests/deb-check"
rm -rf "$scratch"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"

made="$("$source_dir/scripts/make-debs.sh" "$build" "$scratch/debs")" || fail "make-debs.sh failed"
mapfile -t debs <<<"$made"
[ "${#debs[@]}" -eq 2 ] || fail "make-debs.sh made ${#debs[@]} packages: ${debs[*]}"
convert_deb="${debs[0]}" viewer_deb="${debs[1]}"
field() { dpkg-deb -f "$1" "$2"; }

[ "$(field "$convert_deb" Package)" = pictavo-convert ] || fail "first package: $(field "$convert_deb" Package)"
[ "$(field "$viewer_deb" Package)" = pictavo ] || fail "second package: $(field "$viewer_deb" Package)"
for deb in "${debs[@]}"; do
  [ "$(field "$deb" Version)" = "$version" ] || fail "$deb: version $(field "$deb" Version), not $version"
  [ "$(field "$deb" Section)" = graphics ] || fail "$deb: section $(field "$deb" Section)"
done
convert_depends="$(field "$convert_deb" Depends)"
# libcdr is our own build inside the binaries: the packages need what it links, never the system's.
for deb in "${debs[@]}"; do
  if grep -qi 'libcdr' <<<"$(field "$deb" Depends)"; then fail "$deb depends on libcdr: $(field "$deb" Depends)"; fi
done
for library in liblcms2 libicu librevenge zlib1g; do
  [[ "$convert_depends" == *"$library"* ]] || fail "pictavo-convert does not depend on $library: $convert_depends"
done
# A render host installs the converter without a desktop stack.
if grep -qiE '(^|[ ,])libqt' <<<"$convert_depends"; then fail "pictavo-convert depends on Qt: $convert_depends"; fi
for deb in "${debs[@]}"; do
  [[ "$(field "$deb" Recommends)" == *fonts-liberation2*fonts-crosextra-carlito* ]] ||
    fail "$deb does not recommend the free faces: $(field "$deb" Recommends)"
done
viewer_depends="$(field "$viewer_deb" Depends)"
[[ ", $viewer_depends," == *", pictavo-convert (= $version),"* ]] ||
  fail "pictavo does not depend on pictavo-convert (= $version): $viewer_depends"
[[ "$viewer_depends" == *libqt6widgets* ]] || fail "pictavo does not depend on Qt Widgets: $viewer_depends"

# Where each file is, and that no file is in both (apt would refuse to install the second).
contents() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | sort; }
contents "$convert_deb" >"$scratch/convert.files"
contents "$viewer_deb" >"$scratch/viewer.files"
expect() {
  grep -qx "$2" "$1" || fail "$2 is not in $(basename "$1" .files): $(tr '\n' ' ' <"$1")"
}
for path in usr/bin/pictavo-convert usr/bin/pictavo-thumbnailer usr/libexec/pictavo/pictavo-worker \
  usr/libexec/pictavo/pictavo-in-process.so usr/libexec/pictavo/pictavo-painting.so usr/libexec/pictavo/pictavo-thumbnail.so \
  usr/share/thumbnailers/pictavo.thumbnailer usr/share/mime/packages/org.pictavo.Pictavo.mime.xml \
  usr/share/pictavo/Defaults.plist \
  usr/share/man/man1/pictavo-convert.1.gz usr/share/man/man1/pictavo-thumbnailer.1.gz \
  usr/share/doc/pictavo-convert/copyright; do
  expect "$scratch/convert.files" "$path"
done
for path in usr/bin/pictavo usr/share/man/man1/pictavo.1.gz usr/share/applications/org.pictavo.Pictavo.desktop \
  usr/share/icons/hicolor/scalable/apps/org.pictavo.Pictavo.svg usr/share/metainfo/org.pictavo.Pictavo.metainfo.xml \
  usr/share/doc/pictavo/copyright; do
  expect "$scratch/viewer.files" "$path"
done
shared="$(comm -12 "$scratch/convert.files" "$scratch/viewer.files")"
[ -z "$shared" ] || fail "files in both packages: $shared"
if grep -qv '^usr/' "$scratch/convert.files" "$scratch/viewer.files"; then fail "files outside /usr"; fi
for deb in "${debs[@]}"; do
  scripts="$(dpkg-deb -I "$deb" | grep -Ew 'preinst|postinst|prerm|postrm' || true)"
  [ -z "$scripts" ] || fail "$deb has maintainer scripts: $scripts"
done

root="$scratch/root"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
# Only what the packages hold: no worker, module or defaults file of the build folder by another way.
unset PICTAVO_WORKER PICTAVO_DEFAULTS_FILE
# The programs run here keep their image stores, settings and runtime files in the scratch folder, not
# the user's.
export TMPDIR="$scratch/tmp" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$TMPDIR" "$XDG_CONFIG_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
[ -x "$root/usr/libexec/pictavo/pictavo-worker" ] || fail "the extracted worker is not executable"
# No program or module of the packages asks the dynamic linker for a libcdr.
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue
  needed="$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
  if grep -qi 'libcdr' <<<"$needed"; then fail "${file#"$root"/} needs $(grep -i libcdr <<<"$needed")"; fi
done < <(find "$root/usr" -type f -print0)
QT_QPA_PLATFORM=offscreen "$root/usr/bin/pictavo" --version | grep -q "$version" ||
  fail "the extracted pictavo does not run"

drawing="$corpus/rizaldihabibie+book_template__cc40fbc554.cdr"
if [ ! -f "$drawing" ]; then
  echo "skipped the conversions: the sample drawings are not in $corpus"
  exit 77
fi
# PDF: the worker's fork server and the painting module, all from the extracted tree. The dynamic linker
# reports every library it maps, in the converter and in each worker it starts: none is a libcdr.
LD_DEBUG=libs LD_DEBUG_OUTPUT="$scratch/ld-debug" "$root/usr/bin/pictavo-convert" -q -f pdf -o "$scratch/out" "$drawing" ||
  fail "the extracted pictavo-convert failed"
grep -qh 'calling init: .*librevenge' "$scratch"/ld-debug.* ||
  fail "LD_DEBUG reported no process that parsed (none mapped librevenge)"
if grep -hi 'libcdr' "$scratch"/ld-debug.* >"$scratch/libcdr-mapped"; then
  fail "the packaged converter loaded a libcdr: $(head -3 "$scratch/libcdr-mapped")"
fi
[ "$(head -c 5 "$scratch/out/rizaldihabibie+book_template__cc40fbc554.pdf")" = "%PDF-" ] ||
  fail "the extracted pictavo-convert wrote no PDF: $(ls "$scratch/out")"

# The thumbnailer as a file manager runs it: the entry's Exec line with %s, %i and %o filled in.
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$root/usr/share/thumbnailers/pictavo.thumbnailer")"
for i in "${!command[@]}"; do
  case "${command[$i]}" in
  %s) command[i]=128 ;;
  %i) command[i]="$drawing" ;;
  %o) command[i]="$scratch/thumbnail.png" ;;
  esac
done
command[0]="$root/usr/bin/${command[0]}"
"${command[@]}" || fail "the extracted thumbnailer failed: ${command[*]}"
[ "$(head -c 4 "$scratch/thumbnail.png" | tail -c 3)" = PNG ] || fail "the thumbnailer wrote no PNG"
echo "both packages hold what they should and run from where they were extracted"
