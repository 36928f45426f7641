#!/usr/bin/env bash
# Builds libcdr from Debian's source package with our patches, as a static, position-independent library
# installed under PREFIX (PREFIX/lib/libcdr-0.1.a, PREFIX/include/libcdr-0.1).
#   build.sh CACHE_DIR WORK_DIR PREFIX JOBS [PATCH...]
# The source package comes from CACHE_DIR (fetch-source.sh fetches it there when it is not yet). It is
# extracted anew into WORK_DIR by dpkg-source, which applies Debian's own patches; the sources of the
# package's command-line converters (src/conv/) are removed unread, only the build templates that
# configure needs staying; then our patches are applied in the order given. CC, CXX, CFLAGS, CXXFLAGS and
# LDFLAGS from the environment go to configure.
set -euo pipefail
if [ "$#" -lt 4 ]; then
  echo "usage: $0 CACHE_DIR WORK_DIR PREFIX JOBS [PATCH...]" >&2
  exit 2
fi
cache="$1" work="$2" prefix="$3" jobs="$4"
shift 4
here="$(cd "$(dirname "$0")" && pwd)"
fail() {
  echo "libcdr build: $*" >&2
  exit 1
}
for tool in dpkg-source patch make; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
started="$(date +%s.%N)"

dsc="$("$here/fetch-source.sh" "$cache")" || fail "Debian's source package of libcdr could not be fetched"
rm -rf "$work" "$prefix"
mkdir -p "$work"
src="$work/libcdr"
dpkg-source --no-copy -x "$dsc" "$src" >"$work/dpkg-source.log" 2>&1 ||
  { cat "$work/dpkg-source.log" >&2; fail "dpkg-source could not extract $dsc"; }

# The converters' sources go unread; configure still makes their folders' Makefiles from the templates.
find "$src/src/conv" -type f ! -name Makefile.am ! -name Makefile.in ! -name '*.rc.in' -delete

touches_build=no
for patch in "$@"; do
  echo "libcdr: applying $(basename "$patch")"
  patch -d "$src" -p1 --forward --batch --no-backup-if-mismatch <"$patch" ||
    fail "$(basename "$patch") does not apply"
  if grep -qE '^\+\+\+ [^ ]*/(Makefile\.am|configure\.ac)' "$patch"; then touches_build=yes; fi
done
cd "$src"
if [ "$touches_build" = yes ]; then
  command -v autoreconf >/dev/null || fail "a patch changes the build files: autoreconf is missing (apt install autoconf automake libtool)"
  autoreconf -fi >"$work/autoreconf.log" 2>&1 || { cat "$work/autoreconf.log" >&2; fail "autoreconf failed"; }
fi

./configure -q --prefix="$prefix" --enable-static --disable-shared --with-pic \
  --disable-tools --disable-tests --disable-fuzzers --disable-werror --without-docs ||
  fail "configure failed (see $src/config.log)"
make -s -j"$jobs" >"$work/make.log" 2>&1 || { tail -50 "$work/make.log" >&2; fail "make failed (see $work/make.log)"; }
make -s install >>"$work/make.log" 2>&1 || { tail -20 "$work/make.log" >&2; fail "make install failed"; }
[ -f "$prefix/lib/libcdr-0.1.a" ] || fail "no static library was built"
printf 'libcdr: built in %.0f s\n' "$(echo "$(date +%s.%N) - $started" | bc)"
