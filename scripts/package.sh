#!/usr/bin/env bash
# Builds the Debian packages pictavo-convert and pictavo from a Release build of their own and prints
# their paths.
#   scripts/package.sh [OUT_DIR]        (default: build-release/debs)
# Install them with: sudo apt install ./pictavo-convert_*.deb ./pictavo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

build="build-release"
out="${1:-$build/debs}"

# Debian's hardening flags (stack protector, fortified functions, read-only relocations bound at
# start-up), as a Debian package of the same sources would be built: these programs read untrusted
# drawings. Given to CMake explicitly, so that an existing build folder takes them too.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DPICTAVO_BUILD_TESTS=OFF -DPICTAVO_BUILD_BENCH=OFF -DPICTAVO_BUILD_TREE_FALLBACKS=OFF "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
cmake --build "$build" --parallel "$(nproc)"

made="$(./scripts/make-debs.sh "$build" "$out")"
mapfile -t debs <<<"$made"

# lintian is large and only checks: it runs when it is installed (apt install lintian).
if command -v lintian >/dev/null; then
  lintian --fail-on error "${debs[@]}"
else
  echo "lintian is not installed: the packages were not checked" >&2
fi
printf '%s\n' "${debs[@]}"
