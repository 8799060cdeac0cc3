// The levers of platform_test.h over the POSIX heap stand-in: a watcher
// installed before main that fails the chosen allocation, counts the blocks
// and keeps the logs. Linked into the tests only, never into the shipped
// command.
#include "../../platform/heap_watch.h"
#include "../../platform/platform_test.h"

#include <atomic>
#include <vector>

namespace {

// The counts are atomic, for tests that call the library from several
// threads at once; the refusal and the logs are for tests on one thread.
struct Levers final : HeapWatch {
    std::atomic<long> failAt{0};
    std::atomic<long> live{0};
    std::atomic<long> calls{0};
    std::atomic<bool> logging{false};
    std::vector<const void*> releases;
    std::atomic<bool> loggingAllocations{false};
    std::vector<platform_test::Allocation> allocations;

    bool refuse() override {
        calls.fetch_add(1, std::memory_order_relaxed);
        return failAt.load(std::memory_order_relaxed) > 0 && failAt.fetch_sub(1, std::memory_order_relaxed) == 1;
    }
    void taken() override { live.fetch_add(1, std::memory_order_relaxed); }
    void answered(size_t bytes, const void* block) override {
        if (loggingAllocations.load(std::memory_order_relaxed)) allocations.push_back({bytes, block});
    }
    void released(const void* block) override {
        live.fetch_sub(1, std::memory_order_relaxed);
        if (logging.load(std::memory_order_relaxed)) releases.push_back(block);
    }
};

Levers& levers() {
    static Levers watch;
    return watch;
}

// Installed before main, so before any thread calls the library.
[[maybe_unused]] const bool installed = (heapWatch = &levers(), true);

}  // namespace

namespace platform_test {

void failAllocation(long nth) { levers().failAt = nth; }
void setLargestBlock(size_t bytes) { largestBlock = bytes; }
long liveBlocks() { return levers().live; }
long allocationCalls() { return levers().calls; }
const std::vector<const void*>& releaseLog() { return levers().releases; }
void startReleaseLog() {
    levers().releases.clear();
    levers().logging = true;
}
const std::vector<Allocation>& allocationLog() { return levers().allocations; }
void startAllocationLog() {
    levers().allocations.clear();
    levers().loggingAllocations = true;
}
void stopHeapLogs() {
    levers().logging = false;
    levers().loggingAllocations = false;
}

}  // namespace platform_test
