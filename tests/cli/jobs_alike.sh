#!/bin/sh
# The output of map, group and link is the same for any number of workers:
# each run with --jobs 2, 3 and 7 must give, byte for byte, the output,
# messages and exit status it gives with --jobs 1. Over the sample files
# and over generated lists of people (PEOPLE of them, 100,000 by default;
# past 9,000 every stage has several chunks to share out). WORKERS, as
# one word ("2 3 7" by default), are the numbers held to one job.
#   jobs_alike.sh PATH_TO_OVRIN PATH_TO_MAKE_PEOPLE SOURCE_DIR [PEOPLE [WORKERS]]
ovrin=$1
make_people=$2
data=$3/data
people=${4:-100000}
workers=${5:-2 3 7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_people" group 5 "$people" "$work/group.csv" || exit 1
"$make_people" link 5 "$people" "$work/a.csv" "$work/b.csv" || exit 1
status=0

# alike ARGS...: the command after `ovrin`, options after its first word.
alike() {
  command=$1
  shift
  "$ovrin" "$command" --jobs 1 "$@" >"$work/out1" 2>"$work/err1"
  want=$?
  # A usage error would hold nothing to anything.
  [ $want -le 1 ] || { echo "FAIL: ovrin $command $*: exit $want: $(cat "$work/err1")"; status=1; }
  for jobs in $workers; do
    "$ovrin" "$command" --jobs $jobs "$@" >"$work/out" 2>"$work/err"
    got=$?
    if [ $got != $want ] || ! cmp -s "$work/out1" "$work/out" || ! cmp -s "$work/err1" "$work/err"; then
      echo "FAIL: ovrin $command $*: --jobs $jobs differs from --jobs 1 (exit $got, $want)"
      diff "$work/out1" "$work/out" | head -5
      diff "$work/err1" "$work/err" | head -5
      status=1
    fi
  done
  echo "alike: ovrin $command $* ($(wc -l <"$work/out1") lines, exit $want)"
}

alike map doublemetaphone 8 --no-progress "$data/names.txt"
alike map soundex 0 --csv --field 2 --header --no-progress "$data/sample_people.csv"
alike group --confirm levenshtein:2 "$data/sample_group.txt"
alike link --confirm levenshtein:2 --all "$data/sample_group_b.txt" "$data/sample_group.txt"
alike group --csv --header --field given,surname --with dob --explain "$data/sample_people.csv"
alike link --csv --header --best --field given,surname --with dob --explain \
  "$data/sample_people_b.csv" "$data/sample_people.csv"
alike group --csv --header --field given,surname --with dob "$work/group.csv"
alike group --csv --header --field name --with dob,postcode --all "$work/group.csv"
alike link --csv --header --best --field given,surname --with dob "$work/a.csv" "$work/b.csv"
alike link --csv --header --all --field name --with dob --threshold 0.3 "$work/a.csv" "$work/b.csv"
exit $status
