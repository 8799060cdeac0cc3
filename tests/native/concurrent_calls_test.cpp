// The table of cases through the entry point from several threads at once,
// as the command's workers (--jobs) call the library: each thread runs the
// whole table several times, each time in an order of its own, and every
// answer must be the table's. A result, working buffer or heap list that
// calls share shows here as a wrong answer or a lost block, and under
// ThreadSanitizer (the tsan preset) as a race even when the answers happen
// to come out right.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "../../extender/exports.h"
#include "../../platform/platform_test.h"
#include "../support/case_table.h"

namespace {

const unsigned kThreads = 4;
const int kRounds = 4;

std::vector<Case> wholeTable() {
    std::vector<Case> table;
    for (const std::string& file : listCaseFiles(OVRIN_CASES_DIR)) {
        std::vector<std::string> errors;
        std::vector<Case> cases = readCaseFile(file, WILExtender2, errors);
        for (const std::string& e : errors) ADD_FAILURE() << e;
        table.insert(table.end(), cases.begin(), cases.end());
    }
    return table;
}

TEST(ConcurrentCalls, EveryThreadGetsTheTablesAnswers) {
    const std::vector<Case> table = wholeTable();
    ASSERT_FALSE(table.empty());
    const long baseline = platform_test::liveBlocks();

    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t)
        threads.emplace_back([&table, &failures, t] {
            // Thread 0 keeps the table's own order in its first round; every
            // other round of every thread is shuffled by a seed of its own.
            std::vector<Case> cases = table;
            std::mt19937 order(7919u * (t + 1));
            for (int round = 0; round < kRounds; ++round) {
                if (t != 0 || round != 0) std::shuffle(cases.begin(), cases.end(), order);
                failures[t] += runCases(cases, WILExtender2, stderr);
            }
        });
    for (std::thread& thread : threads) thread.join();

    for (unsigned t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t << " (FAIL lines above)";
    EXPECT_EQ(platform_test::liveBlocks(), baseline) << "scratch blocks taken and not released";
}

}  // namespace
