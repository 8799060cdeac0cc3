// A stable sort of (key, value) pairs by key, for the millions of keys of
// a large list: a few passes of counting over 11 bits of the key at a time
// (those in which every key has the same bits are skipped), where a
// comparison sort takes twice as long or more.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "large_vector.h"
#include "threads.h"

template <class Value>
void sortByKey(LargeVector<std::pair<uint64_t, Value>>* items, unsigned jobs = 1) {
    const int kBits = 11, kPasses = (64 + kBits - 1) / kBits;
    const size_t kBuckets = size_t{1} << kBits, n = items->size(), kPartItems = size_t{1} << 16;
    if (n < 2) return;
    // With several workers the list is cut into parts, a worker each: a
    // part's items go after those of every earlier part with the same
    // bits, which keeps the sort stable and its result that of one part.
    const size_t parts = jobs > 1 && n >= kPartItems ? jobs : 1;
    auto partStart = [&](size_t p) { return n * p / parts; };
    auto digit = [&](uint64_t key, int pass) { return (key >> (pass * kBits)) & (kBuckets - 1); };
    // Every pass's counts, part by part, in one reading.
    std::vector<size_t> counts(parts * kPasses * kBuckets, 0);
    auto countOf = [&](size_t p, int pass) { return &counts[(p * kPasses + pass) * kBuckets]; };
    forEachChunk(jobs, parts, [&](size_t p, unsigned) {
        for (size_t i = partStart(p); i < partStart(p + 1); ++i)
            for (int pass = 0; pass < kPasses; ++pass) ++countOf(p, pass)[digit((*items)[i].first, pass)];
    });
    LargeVector<std::pair<uint64_t, Value>> other;
    reserveAtOnce(&other, n, jobs);
    other.resize(n);
    LargeVector<std::pair<uint64_t, Value>>* from = items;
    LargeVector<std::pair<uint64_t, Value>>* to = &other;
    bool moved = false;
    for (int pass = 0; pass < kPasses; ++pass) {
        size_t same = 0;
        for (size_t p = 0; p < parts; ++p) same += countOf(p, pass)[digit((*from)[0].first, pass)];
        if (same == n) continue;  // all alike here
        // Once items have moved, a part holds others than it counted.
        if (moved && parts > 1)
            forEachChunk(jobs, parts, [&](size_t p, unsigned) {
                size_t* count = countOf(p, pass);
                std::fill(count, count + kBuckets, 0);
                for (size_t i = partStart(p); i < partStart(p + 1); ++i) ++count[digit((*from)[i].first, pass)];
            });
        size_t at = 0;
        for (size_t b = 0; b < kBuckets; ++b)
            for (size_t p = 0; p < parts; ++p) {
                const size_t c = countOf(p, pass)[b];
                countOf(p, pass)[b] = at;
                at += c;
            }
        forEachChunk(jobs, parts, [&](size_t p, unsigned) {
            size_t* next = countOf(p, pass);
            for (size_t i = partStart(p); i < partStart(p + 1); ++i) {
                const auto& item = (*from)[i];
                (*to)[next[digit(item.first, pass)]++] = item;
            }
        });
        std::swap(from, to);
        moved = true;
    }
    if (from != items) items->swap(other);
}
