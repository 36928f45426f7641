#!/usr/bin/env bash
# Fetches Debian's source package of libcdr, the version our patches are made for, into a cache folder of
# ours, with the ordinary apt client, and prints the path of its .dsc. Once fetched, it is used from the
# cache without the network.
#   fetch-source.sh [CACHE_DIR]      (default: ${XDG_CACHE_HOME:-~/.cache}/pictavo/libcdr)
# apt reads a deb-src entry for each of the machine's own Debian archives (its deb entries for this
# release's suites, with their keys), from a list of our own in the cache, with lists and caches of its
# own there too: nothing else on the machine changes. apt checks the archive's signature and the files'
# hashes as it always does; the .dsc must then be exactly the one the patches are made for. Runs as root
# or as any user.
set -euo pipefail
version=0.1.6-2
dsc_sha256=cbe7d8b05888dc26f46afce5c281b72c6fca30de6f9f40d8552f37952b2a2df2
cache="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/pictavo/libcdr}"
fail() {
  echo "fetch-source.sh: $*" >&2
  exit 1
}
dsc_name="libcdr_$version.dsc"

# A .dsc whose files are all there and match it: the one we patch.
complete() {
  local dir="$1"
  [ -f "$dir/$dsc_name" ] || return 1
  [ "$(sha256sum <"$dir/$dsc_name" | cut -d' ' -f1)" = "$dsc_sha256" ] || return 1
  # The Checksums-Sha256 lines of the .dsc: "HASH SIZE NAME".
  local hash size name
  while read -r hash size name; do
    [ -f "$dir/$name" ] || return 1
    [ "$(stat -c %s "$dir/$name")" = "$size" ] || return 1
    [ "$(sha256sum <"$dir/$name" | cut -d' ' -f1)" = "$hash" ] || return 1
  done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dir/$dsc_name")
}

mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"
if complete "$cache/source"; then
  echo "$cache/source/$dsc_name"
  exit 0
fi
command -v apt-get >/dev/null || fail "apt-get is missing: Debian's source of libcdr is fetched with apt"

codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || fail "/etc/os-release names no release (VERSION_CODENAME)"
eval "$(apt-config shell source_list Dir::Etc::SourceList/f source_parts Dir::Etc::SourceParts/d)"

# deb-src entries made from the machine's deb entries of this release's suites (codename, -updates,
# -security...), in deb822 form and as one-line entries.
apt_dir="$cache/apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
list="$apt_dir/sources.list.d/debian-sources.sources"
: >"$list"
shopt -s nullglob
for file in "$source_parts"/*.sources; do
  # Each stanza whose Types has deb and whose Suites are this release's, with Types made deb-src.
  awk -v codename="$codename" '
    function flush() {
      if (n > 0 && isdeb && ours && enabled) {
        for (i = 1; i <= n; i++) print lines[i]
        print ""
      }
      n = 0; isdeb = 0; ours = 0; enabled = 1
    }
    BEGIN { n = 0; isdeb = 0; ours = 0; enabled = 1 }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    {
      line = $0
      if (match(line, /^[Tt]ypes:/)) {
        if (line ~ /(^|[ \t:])deb([ \t]|$)/) isdeb = 1
        line = "Types: deb-src"
      } else if (match(line, /^[Ss]uites:/)) {
        rest = substr(line, RLENGTH + 1)
        count = split(rest, suites, /[ \t]+/)
        for (i = 1; i <= count; i++)
          if (suites[i] == codename || index(suites[i], codename "-") == 1) ours = 1
      } else if (match(line, /^[Ee]nabled:/)) {
        if (line ~ /[Nn]o/) enabled = 0
      }
      lines[++n] = line
    }
    END { flush() }
  ' "$file" >>"$list"
done
for file in "$source_list" "$source_parts"/*.list; do
  [ -f "$file" ] || continue
  # "deb [options] URI SUITE COMPONENT..." with this release's suite.
  awk -v codename="$codename" '
    $1 == "deb" {
      i = 2
      if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      suite = $(i + 1)
      if (suite == codename || index(suite, codename "-") == 1) { sub(/^deb/, "deb-src"); print }
    }
  ' "$file" >>"$apt_dir/sources.list"
done
touch "$apt_dir/sources.list"
if ! grep -q 'deb-src' "$list" "$apt_dir/sources.list"; then
  fail "no Debian archive of $codename is configured in $source_list or $source_parts"
fi

# Our own lists, caches and sources; the machine's hooks after an update (which refresh its own
# catalogues) are not run for lists of ours.
printf '#clear APT::Update::Post-Invoke-Success;\n#clear APT::Update::Post-Invoke;\n' >"$apt_dir/apt.conf"
apt_options=(-c "$apt_dir/apt.conf"
  -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Get::Only-Source=true")
download="$cache/download"
rm -rf "$download"
mkdir -p "$download"
# As root, apt downloads as its own unprivileged user, which must be able to write there.
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$download"; fi
apt-get -q "${apt_options[@]}" update >&2 || fail "apt-get update failed for Debian's source lists"
(cd "$download" && apt-get -q "${apt_options[@]}" source --download-only "libcdr=$version" >&2) ||
  fail "Debian's archives offer no libcdr $version (the version our patches are made for)"
[ -f "$download/$dsc_name" ] || fail "apt fetched no $dsc_name"
got="$(sed -n 's/^Version: *//p' "$download/$dsc_name")"
[ "$got" = "$version" ] || fail "the fetched source is libcdr $got; our patches are made for $version"
complete "$download" ||
  fail "the fetched $dsc_name is not the one our patches are made for (sha256 $dsc_sha256) or its files do not match it"
if [ "$(id -u)" -eq 0 ]; then chown "$(id -u):$(id -g)" "$download"; fi
rm -rf "$cache/source"
mv "$download" "$cache/source"
echo "$cache/source/$dsc_name"
