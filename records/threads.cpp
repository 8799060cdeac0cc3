#include "threads.h"

#include <atomic>
#include <vector>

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

bool ThreadGroup::started(unsigned index) const { return index < threads_.size() && threads_[index]->started; }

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

// A lock and a signal to wait on under it: Windows' slim lock and
// condition variable, or their POSIX counterparts.
struct WorkerPool::State {
    std::vector<ThreadGroup::Thread*> threads;
    ThreadGroup group;  // runs each thread's loop
    const std::function<void(unsigned)>* work = nullptr;
    uint64_t round = 0;       // how many pieces of work were started
    unsigned busy = 0;        // threads still on the current piece
    bool closing = false;
    std::vector<char> running;  // per thread: it started, so it takes its part
#ifdef _WIN32
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE started = CONDITION_VARIABLE_INIT, finished = CONDITION_VARIABLE_INIT;
    void acquire() { AcquireSRWLockExclusive(&lock); }
    void release() { ReleaseSRWLockExclusive(&lock); }
    void waitStarted() { SleepConditionVariableSRW(&started, &lock, INFINITE, 0); }
    void waitFinished() { SleepConditionVariableSRW(&finished, &lock, INFINITE, 0); }
    void signalStarted() { WakeAllConditionVariable(&started); }
    void signalFinished() { WakeAllConditionVariable(&finished); }
#else
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t started = PTHREAD_COND_INITIALIZER, finished = PTHREAD_COND_INITIALIZER;
    void acquire() { pthread_mutex_lock(&lock); }
    void release() { pthread_mutex_unlock(&lock); }
    void waitStarted() { pthread_cond_wait(&started, &lock); }
    void waitFinished() { pthread_cond_wait(&finished, &lock); }
    void signalStarted() { pthread_cond_broadcast(&started); }
    void signalFinished() { pthread_cond_broadcast(&finished); }
#endif

    // A thread's life: each piece of work once, until the pool closes.
    void loop(unsigned index) {
        uint64_t done = 0;
        acquire();
        running[index] = 1;
        for (;;) {
            while (round == done && !closing) waitStarted();
            if (closing) break;
            done = round;
            const std::function<void(unsigned)>* piece = work;
            release();
            (*piece)(index);
            acquire();
            if (--busy == 0) signalFinished();
        }
        release();
    }
};

WorkerPool::WorkerPool(unsigned threads) : state_(new State) {
    state_->running.assign(threads, 0);
    State* state = state_;
    state_->group.start(threads, [state](unsigned index) { state->loop(index); });
    // A refused thread runs its loop only when the group is joined: until
    // then wait() does its part.
}

void WorkerPool::start(const std::function<void(unsigned)>* work) {
    state_->acquire();
    state_->work = work;
    state_->busy = static_cast<unsigned>(state_->running.size());
    ++state_->round;
    state_->signalStarted();
    state_->release();
}

void WorkerPool::wait() {
    State& state = *state_;
    state.acquire();
    // The parts of threads that never started (the system refused them),
    // on this thread; a thread that starts late takes its own part.
    for (;;) {
        unsigned refused = UINT32_MAX;
        for (unsigned i = 0; i < state.running.size() && refused == UINT32_MAX; ++i)
            if (!state.running[i] && !state.group.started(i)) refused = i;
        if (refused == UINT32_MAX) break;
        state.running[refused] = 1;  // its part now, and its loop at the end ends at once
        state.release();
        (*state.work)(refused);
        state.acquire();
        --state.busy;
    }
    while (state.busy != 0) state.waitFinished();
    state.release();
}

WorkerPool::~WorkerPool() {
    state_->acquire();
    state_->closing = true;
    state_->signalStarted();
    state_->release();
    state_->group.join();
    delete state_;
}
