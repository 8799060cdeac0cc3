// Scoring: every candidate pair bounded against the weight it must reach
// and, if it may reach it, compared by its names and fields.
#pragma once

#include <atomic>
#include <vector>

#include "candidates.h"
#include "person_matcher.h"

// The pairs of `found` that reach `atLeast` under the matcher's model,
// compared, in the order of `found`; false on an error answer. A
// candidate's other record is anywhere in memory, and waiting for it was
// most of the time of a large list, so the candidates go through a
// pipeline of steps some places apart, each asking the processor for what
// the next one reads. With more than one job the records' candidates are
// shared out in chunks among that many workers, and the answer is the
// same. With `stop`, the chunks are made with one job too, and once the
// flag is raised the chunks not yet begun are left, with the error kStopped.
bool scoreCandidates(PersonMatcher& matcher, const CandidatePairs& found, double atLeast,
                     std::vector<Candidate>* reached, unsigned jobs = 1, const std::atomic<bool>* stop = nullptr);

// The same as one plain loop, a pair at a time: what the pipeline must
// give, for the tests to hold it to.
bool scoreCandidatesPlainly(PersonMatcher& matcher, const CandidatePairs& found, double atLeast,
                            std::vector<Candidate>* reached);

// The error of a run given up because its stop flag was raised
// (PeopleSettings::stop, scoreCandidates).
extern const char kStopped[];
