#!/usr/bin/env bash
# Installs every Debian package Pictavo needs to build, test and run, and fetches Debian's source package
# of libcdr, which the build patches and links statically (third_party/libcdr/), into the user's cache.
# Safe to run again: apt-get skips what is already there, and the source is fetched once.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake pkg-config ninja-build
  dpkg-dev  # dpkg-shlibdeps and dpkg-deb: the Debian packages (scripts/make-debs.sh); dpkg-source
  librevenge-dev
  # What our own build of libcdr needs: its libraries and boost's headers; patch for our patches, the
  # autotools for a patch that changes its build files.
  liblcms2-dev libicu-dev libboost-dev zlib1g-dev patch autoconf automake libtool
  libxml2-dev uuid-dev
  libseccomp-dev  # the conversion worker's system call filter
  libfontconfig-dev  # the worker's fork server loads the font configuration once for every drawing
  librsvg2-dev libcairo2-dev libpixman-1-dev libglib2.0-dev libgdk-pixbuf-2.0-dev libpng-dev
  libpango1.0-dev  # the renderer measures the letters of text set along a curve
  librsvg2-bin  # rsvg-convert: tests open the SVG exports as another SVG tool would
  libcli11-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev
  poppler-utils time bc
  parallel jq
  locales
  qt6-base-dev libgl-dev
  xvfb xauth
  appstream desktop-file-utils  # tests validate the metainfo and desktop entry
  clang libclang-rt-14-dev unzip  # the fuzzers (scripts/fuzz.sh): libFuzzer, and the seeds' previews
)
# The free faces of our table of faces, which the packages recommend.
mapfile -t fonts < <(grep -v '^#' "$(dirname "$0")/../packaging/deb/font-packages")
PACKAGES+=("${fonts[@]}")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The number formatting tests run under a locale whose decimal point is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "warning: could not generate de_DE.UTF-8" >&2
fi

# Debian's source of libcdr, fetched by apt as this user into this user's cache (nothing else changes).
"$(dirname "$0")/../third_party/libcdr/fetch-source.sh" >/dev/null
