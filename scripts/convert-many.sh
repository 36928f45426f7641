#!/usr/bin/env bash
# Converts a large archive of drawings on several hosts at once. GNU parallel
# hands the drawings out over ssh, a few at a time, to whichever host is free;
# every host runs pictavo-convert --json on its share, and the reports are
# merged into one on standard output. The archive and the output folder must be
# reachable under the same path on every host (a network file system).
set -euo pipefail

usage() {
  cat >&2 <<'USAGE'
Usage: convert-many.sh [--sshloginfile FILE | -S LOGINS] [-n N] [-p PROGRAM] -o DIR ARCHIVE [-- OPTIONS]

  --sshloginfile FILE  hosts, one per line, as GNU parallel reads them ("8/user@host";
                       ":" is this machine)
  -S LOGINS            the same, separated by commas ("-S :" runs on this machine alone)
  -n N                 drawings per pictavo-convert run (default 16)
  -p PROGRAM           pictavo-convert's path on the hosts (default: pictavo-convert)
  -o DIR               output folder, made when missing
  ARCHIVE              folder searched for .cdr files, subfolders included
  OPTIONS              more pictavo-convert options, such as -f pdf

Exit status: 0 when every drawing was converted, 1 when any failed or was not
reported on, 2 for a usage error.
USAGE
  exit 2
}

logins=(-S :)
per_job=16
program=pictavo-convert
output=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sshloginfile) [ $# -ge 2 ] || usage; logins=(--sshloginfile "$2"); shift 2 ;;
    -S) [ $# -ge 2 ] || usage; logins=(-S "$2"); shift 2 ;;
    -n) [ $# -ge 2 ] || usage; per_job="$2"; shift 2 ;;
    -p) [ $# -ge 2 ] || usage; program="$2"; shift 2 ;;
    -o) [ $# -ge 2 ] || usage; output="$2"; shift 2 ;;
    -h|--help) usage ;;
    --) usage ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] && [ -n "$output" ] || usage
archive="$1"
shift
if [ $# -gt 0 ]; then
  [ "$1" = "--" ] || usage
  shift
fi
[[ "$per_job" =~ ^[1-9][0-9]*$ ]] || usage
[ -d "$archive" ] || { echo "convert-many: $archive: not a folder" >&2; exit 2; }

# Absolute paths: the remote commands start in the home folder.
archive="$(realpath -e "$archive")"
output="$(realpath -m "$output")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Biggest drawings first, so that no host is left with a long one at the end.
# A folder find cannot read is named on standard error and fails the run, as in pictavo-convert.
unreadable=0
find "$archive" -type f -iname '*.cdr' -printf '%s\t%p\0' | sort -z -rn | cut -z -f2- >"$work/drawings" ||
  unreadable=1
count="$(tr -cd '\0' <"$work/drawings" | wc -c)"

# The command for parallel: words quoted once here, the drawings ({}) by parallel.
command=""
for word in "$program" --json -q -j 1 -o "$output" "$@"; do
  command+="$(printf '%s\n' "$word" | parallel --shellquote) "
done

# Each job prints one JSON report; parallel keeps each job's output together.
# Its own exit status counts the jobs with a failed drawing; the merge below judges instead.
parallel -0 --arg-file "$work/drawings" -N "$per_job" "${logins[@]}" --controlmaster \
  --joblog "$work/jobs" "$command{}" >"$work/reports" || true

if ! merged="$(jq -s '{area: (map(.area) | first),
                       files: (map(.files) | add // []),
                       converted: (map(.converted) | add // 0),
                       failed: (map(.failed) | add // 0),
                       unreadableFolders: (map(.unreadableFolders) | add // [])}' "$work/reports")"; then
  echo "convert-many: a host's report could not be read" >&2
  exit 1
fi
printf '%s\n' "$merged"

status=0
reported="$(jq '.files | length' <<<"$merged")"
failed="$(jq '.failed' <<<"$merged")"
if [ "$reported" -ne "$count" ]; then
  echo "convert-many: $((count - reported)) of $count drawings were not reported on; jobs that failed:" >&2
  # Exit value 0 or 1 is pictavo-convert's own answer; anything else is a job that did not run.
  awk -F '\t' 'NR > 1 && $7 != 0 && $7 != 1 { print "  " $2 " exit " $7 ": " $9 }' "$work/jobs" >&2
  status=1
fi
if [ "$failed" -ne 0 ] || [ "$unreadable" -ne 0 ]; then
  status=1
fi
echo "convert-many: converted $((reported - failed)) of $count drawings into $output" >&2
exit "$status"
