// The command's threads: how many cores it may use, and work shared out
// among workers. Windows threads on Windows, POSIX threads elsewhere (the
// Windows toolchain's C++ library has no std::thread).
#pragma once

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

    struct Thread;  // one thread's handle and index (threads.cpp)
    void runOne(unsigned index) { work_(index); }

private:
    std::function<void(unsigned)> work_;
    std::vector<Thread*> threads_;
};

// Runs work(chunk, worker) for every chunk below `chunks`, on `jobs`
// workers (the calling thread one of them); each takes the next chunk left
// when it is free, so a slow chunk holds up no other. `worker` is below
// `jobs`: a worker's own scratch can be indexed by it. With one job, or
// one chunk, all runs on the calling thread, in order.
void forEachChunk(unsigned jobs, size_t chunks, const std::function<void(size_t chunk, unsigned worker)>& work);
