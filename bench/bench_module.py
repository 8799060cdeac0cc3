"""Speed of the package's column forms against jellyfish (Debian's
python3-jellyfish), in one run, as ratios:

  /usr/bin/python3 bench/bench_module.py [NAMES]

Soundex over a list of NAMES names (default 2,000,000: data/names.txt
repeated) against jellyfish.soundex in a comprehension, and over a pandas
Series; Levenshtein over two Series against jellyfish.levenshtein_distance
over their pairs. Each figure is the best of five runs; both sides get the
same names. The package is the installed one, or the checkout's build when
PYTHONPATH points at build/python/python-package."""

import os
import sys
import time

import jellyfish
import pandas as pd

import ovrin

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def names(count):
    with open(os.path.join(ROOT, "data", "names.txt"), encoding="utf-8") as f:
        base = [line.rstrip("\n") for line in f]
    # Names the library reads (Windows-1252), as both sides are to get them.
    base = [n for n in base if n and n.encode("cp1252", "ignore").decode("cp1252") == n]
    return (base * (count // len(base) + 1))[:count]


def best(work, runs=5):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 2_000_000
    column = names(count)
    series = pd.Series(column)
    others = pd.Series(column[1:] + column[:1])
    assert ovrin.soundex(column[:1000]) == [ovrin.soundex(n) for n in column[:1000]]

    ours = best(lambda: ovrin.soundex(column))
    ours_series = best(lambda: ovrin.soundex(series))
    theirs = best(lambda: [jellyfish.soundex(n) for n in column])
    print(f"soundex, {count} names: ovrin list {count / ours / 1e6:.2f} M names/s, "
          f"ovrin Series {count / ours_series / 1e6:.2f} M/s, jellyfish {count / theirs / 1e6:.2f} M/s; "
          f"ratio list {theirs / ours:.2f}x, Series {theirs / ours_series:.2f}x")

    pairs = min(count, 1_000_000)
    a, b = series[:pairs], others[:pairs]
    ours = best(lambda: ovrin.levenshtein(a, b))
    a_list, b_list = a.tolist(), b.tolist()
    theirs = best(lambda: [jellyfish.levenshtein_distance(x, y) for x, y in zip(a_list, b_list)])
    print(f"levenshtein, {pairs} pairs: ovrin Series {pairs / ours / 1e6:.2f} M pairs/s, "
          f"jellyfish {pairs / theirs / 1e6:.2f} M/s; ratio {theirs / ours:.2f}x")


if __name__ == "__main__":
    main()
