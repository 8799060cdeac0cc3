# --jobs N: the workers of map, group and link, from 1 up; the output is
# the same for any number (tests/cli/jobs_alike.sh holds them to it).
$ ovrin map soundex 0 --jobs 3
< Robert
< Rupert
> Robert\tR163
> Rupert\tR163
$ ovrin group --jobs 2 --threshold 0.1
< Smith, John
< Jon Smyth
> Smith, John\t1\t0.423
> Jon Smyth\t1\t0.423
! ovrin: 2 records: 2 in 1 group, 0 alone (0 without a name); 1 candidate pair, 1 matched
$ ovrin map soundex 0 --jobs 0
! ovrin: --jobs needs a number of workers from 1 up, not "0"
? 2
$ ovrin group --jobs -2
! ovrin: --jobs needs a number of workers from 1 up, not "-2"
? 2
$ ovrin link --jobs many a.csv b.csv
! ovrin: --jobs needs a number of workers from 1 up, not "many"
? 2
$ ovrin soundex Robert 0 --jobs 2
! ovrin: --jobs is an option of map, group and link
? 2
# --timings: each stage's time after the output, and the workers.
$ ovrin group --jobs 2 --timings
< Smith, John
< John Smith
>...
!~ ovrin: 2 records: *
!~ ovrin: timings with 2 workers: read *, values *, words *, copies *, candidates *, model *, scoring *, fit *, groups *, write *, in all * s
