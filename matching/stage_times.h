// The wall-clock time of each stage of a run, for --timings: a mark at the
// end of each stage takes the time since the one before.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct StageTimes {
    struct Stage {
        std::string name;
        double seconds;
    };
    std::vector<Stage> stages;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    void mark(const char* name) {
        const auto now = std::chrono::steady_clock::now();
        stages.push_back({name, std::chrono::duration<double>(now - last).count()});
        last = now;
    }
};

// Marks a stage's end when there is a clock (`times` may be null).
inline void markStage(StageTimes* times, const char* name) {
    if (times) times->mark(name);
}
