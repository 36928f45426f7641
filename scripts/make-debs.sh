#!/usr/bin/env bash
# Makes the Debian packages pictavo-convert and pictavo from a build folder that is already built, and
# prints their paths, one a line.
#   scripts/make-debs.sh BUILD_DIR OUT_DIR
# Each package holds what its CMake install component puts under /usr, stripped, with its manual pages
# compressed, its copyright and changelog; its dependencies are read off its binaries by
# dpkg-shlibdeps. scripts/package.sh runs it on a Release build; the tests on the build they test.
# Set PICTAVO_DEB_MAINTAINER to name who answers for the packages.
set -euo pipefail
if [ "$#" -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
templates="$(cd "$(dirname "$0")/../packaging/deb" && pwd)"
# The free faces text is drawn with when the designer's are missing: recommended, not needed.
recommends="$(grep -v '^#' "$templates/font-packages" | paste -sd, - | sed 's/,/, /g')"
for tool in cmake dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (apt install dpkg-dev cmake)" >&2; exit 1; }
done

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
if [ -z "$version" ]; then
  echo "$0: $build is not a configured build folder" >&2
  exit 1
fi
arch="$(dpkg --print-architecture)"
maintainer="${PICTAVO_DEB_MAINTAINER:-The Pictavo developers <packages@pictavo.example.org>}"
# The changelog's date: the one given for reproducible builds, else now.
changed="$(date -R ${SOURCE_DATE_EPOCH:+-d "@$SOURCE_DATE_EPOCH"})"

# Staging trees beside the packages, removed however the script ends: debian/PACKAGE under a source
# folder whose debian/control names both, as dpkg-shlibdeps expects.
work="$(mktemp -d "$out/.make-debs.XXXXXX")"
trap 'rm -rf "$work"' EXIT
umask 022
mkdir "$work/debian"
printf 'Source: pictavo\n\nPackage: pictavo-convert\nArchitecture: any\n\nPackage: pictavo\nArchitecture: any\n' \
  >"$work/debian/control"

# The files of install component $1 under $2/usr, as a package holds them.
stage() {
  local component="$1" root="$2"
  DESTDIR="$root" cmake --install "$build" --prefix /usr --component "$component" --strip >/dev/null
  if [ ! -d "$root/usr" ]; then
    echo "$0: the build installs nothing for $component" >&2
    exit 1
  fi
  if [ -d "$root/usr/share/man" ]; then
    find "$root/usr/share/man" -type f ! -name '*.gz' -exec gzip -9n {} +
  fi
  local doc="$root/usr/share/doc/$component"
  install -d "$doc"
  install -m 0644 "$templates/copyright" "$doc/copyright"
  printf 'pictavo (%s) unstable; urgency=medium\n\n  * Pictavo %s.\n\n -- %s  %s\n' \
    "$version" "$version" "$maintainer" "$changed" | gzip -9n >"$doc/changelog.gz"
  chmod 0644 "$doc/changelog.gz"
}

# The ELF files of package $1, relative to the staging folder.
elf_files() {
  local file
  while IFS= read -r -d '' file; do
    if [ "$(head -c 4 "$work/$file" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ]; then echo "$file"; fi
  done < <(cd "$work" && find "debian/$1/usr" -type f -print0)
}

# Builds package $1 and prints its path.
package() {
  local name="$1" root="$work/debian/$1"
  stage "$name" "$root"
  install -d "$root/DEBIAN"
  local elves depends
  mapfile -t elves < <(elf_files "$name")
  # What cmake --strip leaves that no one needs at run time, as Debian's own packages drop it.
  (cd "$work" && strip --remove-section=.comment --remove-section=.note "${elves[@]}")
  depends="$(cd "$work" && dpkg-shlibdeps -O "${elves[@]}" | sed -n 's/^shlibs:Depends=//p')"
  if [ -z "$depends" ]; then
    echo "$0: dpkg-shlibdeps found no dependencies for $name" >&2
    exit 1
  fi
  local control
  control="$(cat "$templates/$name.control")"
  control="${control//@VERSION@/$version}"
  control="${control//@ARCH@/$arch}"
  control="${control//@MAINTAINER@/$maintainer}"
  control="${control//@INSTALLED_SIZE@/$(du -sk --apparent-size "$root/usr" | cut -f1)}"
  control="${control//@DEPENDS@/$depends}"
  control="${control//@RECOMMENDS@/$recommends}"
  printf '%s\n' "$control" >"$root/DEBIAN/control"
  (cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
  chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
  local deb="$out/${name}_${version}_${arch}.deb"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
  echo "$deb"
}

package pictavo-convert
# A build without the windows (for render hosts) has no viewer to package.
if grep -q '^PICTAVO_BUILD_GUI:BOOL=OFF' "$build/CMakeCache.txt"; then
  echo "$0: $build was built without the windows: no package pictavo" >&2
else
  package pictavo
fi
