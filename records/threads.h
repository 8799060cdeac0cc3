// The command's threads: how many cores it may use, and work shared out
// among workers. Windows threads on Windows, POSIX threads elsewhere (the
// Windows toolchain's C++ library has no std::thread).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

// The cores this process may run on (its CPU affinity), at least 1.
unsigned usableCores();

// Threads that each run work(index), waited for together: the caller may
// do its own part between start() and join(). A thread the system refuses
// has its work run by join() on the caller's thread, so that all of it is
// always done.
class ThreadGroup {
public:
    ThreadGroup() = default;
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;
    ~ThreadGroup() { join(); }

    // Runs work(0) to work(count - 1), each on a thread of its own.
    void start(unsigned count, std::function<void(unsigned)> work);
    void join();
    // Whether thread `index` of the last start() is running (or ran): the
    // system did not refuse it.
    bool started(unsigned index) const;

    struct Thread;  // one thread's handle and index (threads.cpp)
    void runOne(unsigned index) { work_(index); }

private:
    std::function<void(unsigned)> work_;
    std::vector<Thread*> threads_;
};

// Threads started once that run one piece of work after another: for a
// stream of small pieces (map's batches), where starting threads for each
// would cost more than the piece. A thread the system refuses has its part
// run by wait() on the caller's thread.
class WorkerPool {
public:
    explicit WorkerPool(unsigned threads);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    // Has work(0) to work(threads - 1) run, each on a thread of the pool,
    // and returns at once; `work` must last until wait() returns.
    void start(const std::function<void(unsigned)>* work);
    // Until all of the work started has been done.
    void wait();

    struct State;  // the threads, their lock and their signals (threads.cpp)

private:
    State* state_;
};

// Runs work(chunk, worker) for every chunk below `chunks`, on `jobs`
// workers (the calling thread one of them); each takes the next chunk left
// when it is free, so a slow chunk holds up no other. `worker` is below
// `jobs`: a worker's own scratch can be indexed by it. With one job, or
// one chunk, all runs on the calling thread, in order.
void forEachChunk(unsigned jobs, size_t chunks, const std::function<void(size_t chunk, unsigned worker)>& work);

// Sorts [first, last) by `<` in `jobs` parts sorted at once, then merged:
// items no two of which are equal come out as std::sort puts them.
template <class Iterator>
void sortInParts(Iterator first, Iterator last, unsigned jobs) {
    const size_t n = static_cast<size_t>(last - first);
    if (jobs <= 1 || n < (size_t{1} << 15)) return std::sort(first, last);
    std::vector<Iterator> bounds;
    for (unsigned p = 0; p <= jobs; ++p) bounds.push_back(first + static_cast<std::ptrdiff_t>(n * p / jobs));
    forEachChunk(jobs, jobs, [&](size_t p, unsigned) { std::sort(bounds[p], bounds[p + 1]); });
    for (size_t width = 1; width < jobs; width *= 2)
        for (size_t p = 0; p + width < jobs; p += 2 * width)
            std::inplace_merge(bounds[p], bounds[p + width], bounds[std::min<size_t>(p + 2 * width, jobs)]);
}
