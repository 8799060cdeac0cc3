// std::vector over allocateLarge: the arrays of a big list (its records'
// text, the matcher's words and bounds, the candidate pairs).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "threads.h"

#include "system.h"

template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* block, size_t n) { freeLarge(block, n * sizeof(T)); }
};

template <class T, class U>
bool operator==(const LargeAllocator<T>&, const LargeAllocator<U>&) {
    return true;
}
template <class T, class U>
bool operator!=(const LargeAllocator<T>&, const LargeAllocator<U>&) {
    return false;
}

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// Room for `n` items in `v`, its pages brought in by `jobs` workers, a
// slice each, before one thread writes them.
template <class T>
void reserveAtOnce(LargeVector<T>* v, size_t n, unsigned jobs) {
    v->reserve(n);
    const size_t bytes = v->capacity() * sizeof(T), kSlice = size_t{32} << 20;
    if (jobs <= 1 || bytes < kSlice) return;
    char* first = reinterpret_cast<char*>(v->data());
    forEachChunk(jobs, (bytes + kSlice - 1) / kSlice, [&](size_t s, unsigned) {
        populateLarge(first + s * kSlice, std::min(kSlice, bytes - s * kSlice));
    });
}
