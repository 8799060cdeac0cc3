#include "threads.h"

#include <atomic>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#endif

struct ThreadGroup::Thread {
    ThreadGroup* group;
    unsigned index;
    bool started = false;
#ifdef _WIN32
    HANDLE handle = nullptr;
#else
    pthread_t handle;
#endif
};

namespace {

#ifdef _WIN32
DWORD WINAPI threadMain(void* argument) {
#else
void* threadMain(void* argument) {
#endif
    auto* thread = static_cast<ThreadGroup::Thread*>(argument);
    thread->group->runOne(thread->index);
    return 0;
}

}  // namespace

unsigned usableCores() {
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
    unsigned count = 0;
    for (; process; process &= process - 1) ++count;
    return count;
#else
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
#endif
}

void ThreadGroup::start(unsigned count, std::function<void(unsigned)> work) {
    join();
    work_ = std::move(work);
    for (unsigned i = 0; i < count; ++i) {
        Thread* thread = new Thread;
        thread->group = this;
        thread->index = i;
#ifdef _WIN32
        thread->handle = CreateThread(nullptr, 0, threadMain, thread, 0, nullptr);
        thread->started = thread->handle != nullptr;
#else
        thread->started = pthread_create(&thread->handle, nullptr, threadMain, thread) == 0;
#endif
        threads_.push_back(thread);
    }
}

void ThreadGroup::join() {
    for (Thread* thread : threads_) {
        if (thread->started) {
#ifdef _WIN32
            WaitForSingleObject(thread->handle, INFINITE);
            CloseHandle(thread->handle);
#else
            pthread_join(thread->handle, nullptr);
#endif
        } else {
            runOne(thread->index);
        }
        delete thread;
    }
    threads_.clear();
}

void forEachChunk(unsigned jobs, size_t chunks, const std::function<void(size_t chunk, unsigned worker)>& work) {
    if (jobs <= 1 || chunks <= 1) {
        for (size_t c = 0; c < chunks; ++c) work(c, 0);
        return;
    }
    if (jobs > chunks) jobs = static_cast<unsigned>(chunks);
    std::atomic<size_t> next{0};
    auto take = [&](unsigned worker) {
        for (size_t c; (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) work(c, worker);
    };
    ThreadGroup threads;
    threads.start(jobs - 1, [&](unsigned i) { take(i + 1); });
    take(0);
    threads.join();
}
