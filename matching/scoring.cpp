#include "scoring.h"

#include <algorithm>

#include "../records/threads.h"

namespace {

// The pipeline's steps, some candidates apart: the record's bound line
// asked for; the pair bounded from it (most pairs end here) and, if it may
// reach the weight, the record's place and values asked for; its words;
// their facts and the pair's cached levels; the pair compared.
const uint64_t kApart = 4, kBounded = 2 * kApart, kPlaced = kBounded + kApart, kWorded = kPlaced + kApart,
               kCompared = kWorded + kApart, kRing = 32;
static_assert(kCompared < kRing, "a candidate's slot outlives its steps");

// A worker's share of the candidates: about this many pairs, in runs of
// whole records so that its pairs are a contiguous part of the output.
const uint64_t kChunkPairs = 1 << 16;

// Compares a pair that may reach `atLeast`, keeping it when it does.
bool compareAndKeep(const PersonMatcher& matcher, PairAsking& asking, uint32_t x, uint32_t y, double atLeast,
                    std::vector<Candidate>* reached) {
    Candidate pair;
    pair.x = x;
    pair.y = y;
    bool reaches;
    if (!matcher.compare(&pair, atLeast, &reaches, asking)) return false;
    if (reaches) reached->push_back(pair);
    return true;
}

// The pipeline over the candidates of records `from` to `to`.
bool scoreRecords(const PersonMatcher& matcher, PairAsking& asking, const CandidatePairs& found, uint32_t from,
                  uint32_t to, double atLeast, std::vector<Candidate>* reached) {
    const uint64_t first = found.start[from], total = found.start[to] - first;
    struct Slot {
        uint32_t x, y;
        bool mayReach;
    } ring[kRing];
    uint32_t x = from;
    for (uint64_t i = 0; i < total + kCompared; ++i) {
        if (i >= kCompared) {
            const Slot& slot = ring[(i - kCompared) % kRing];
            if (slot.mayReach && !compareAndKeep(matcher, asking, slot.x, slot.y, atLeast, reached)) return false;
        }
        if (i >= kWorded && i - kWorded < total) {
            const Slot& slot = ring[(i - kWorded) % kRing];
            if (slot.mayReach) {
                matcher.prefetch(slot.y, 3);
                matcher.prefetchLevels(slot.x, slot.y, asking);
            }
        }
        if (i >= kPlaced && i - kPlaced < total) {
            const Slot& slot = ring[(i - kPlaced) % kRing];
            if (slot.mayReach) matcher.prefetch(slot.y, 2);
        }
        if (i >= kBounded && i - kBounded < total) {
            Slot& slot = ring[(i - kBounded) % kRing];
            slot.mayReach = matcher.mayReach(slot.x, slot.y, atLeast);
            if (slot.mayReach) matcher.prefetch(slot.y, 1);
        }
        if (i < total) {
            while (found.start[x + 1] <= first + i) ++x;
            ring[i % kRing] = {x, found.partners[first + i], false};
            matcher.prefetch(found.partners[first + i], 0);
        }
    }
    return true;
}

}  // namespace

const char kStopped[] = "stopped";

bool scoreCandidates(PersonMatcher& matcher, const CandidatePairs& found, double atLeast,
                     std::vector<Candidate>* reached, unsigned jobs, const std::atomic<bool>* stop) {
    const uint32_t records = found.start.empty() ? 0 : static_cast<uint32_t>(found.start.size() - 1);
    if (records == 0) return true;  // no list of starts to read
    if (jobs <= 1 && !stop) return scoreRecords(matcher, matcher.asking(), found, 0, records, atLeast, reached);
    // Chunks of whole records, each scored by whichever worker is free
    // into a list of its own; the lists joined in order are what one
    // worker finds.
    std::vector<uint32_t> starts{0};
    for (uint32_t r = 0; r < records; ++r)
        if (found.start[r + 1] - found.start[starts.back()] >= kChunkPairs) starts.push_back(r + 1);
    if (starts.back() != records) starts.push_back(records);
    const size_t chunks = starts.size() - 1;
    std::vector<std::vector<Candidate>> kept(chunks);
    std::vector<std::string> errors(chunks);
    std::vector<PairAsking> askings;
    jobs = std::max(jobs, 1u);
    for (unsigned w = 0; w < jobs; ++w) askings.push_back(matcher.newAsking());
    forEachChunk(jobs, chunks, [&](size_t c, unsigned worker) {
        PairAsking& asking = askings[worker];
        if (stop && stop->load(std::memory_order_relaxed)) {
            errors[c] = kStopped;
            return;
        }
        if (!scoreRecords(matcher, asking, found, starts[c], starts[c + 1], atLeast, &kept[c]))
            errors[c] = asking.calls.error();
    });
    for (size_t c = 0; c < chunks; ++c) {
        // The first chunk in order that stopped: the error one worker meets.
        if (!errors[c].empty()) return matcher.keepError(errors[c]), false;
        reached->insert(reached->end(), kept[c].begin(), kept[c].end());
        std::vector<Candidate>().swap(kept[c]);
    }
    return true;
}

bool scoreCandidatesPlainly(PersonMatcher& matcher, const CandidatePairs& found, double atLeast,
                            std::vector<Candidate>* reached) {
    for (uint32_t x = 0; x + 1 < found.start.size(); ++x)
        for (uint64_t i = found.start[x]; i < found.start[x + 1]; ++i)
            if (matcher.mayReach(x, found.partners[i], atLeast) &&
                !compareAndKeep(matcher, matcher.asking(), x, found.partners[i], atLeast, reached))
                return false;
    return true;
}
