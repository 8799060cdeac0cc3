/*
 * Takes batches of people into the matcher's shared tables: each distinct word gets an id with a
 * parallel WordFacts entry, and each record gets a slice of recordWords_ and a row of values_.
 * Words new in the batch are then coded by workers in chunks and merged back in word order, so the
 * ids given to codes do not depend on the number of jobs. Holder counts per word, value and code
 * grow across batches, and rankWords last ranks every word by its text. The first call fixes the
 * number and kinds of value fields.
 */
#include "person_matcher.h"

#include <algorithm>
#include <cstring>

#include "../records/threads.h"

void PersonMatcher::sortUnique(std::vector<uint32_t>* numbers) {
    std::sort(numbers->begin(), numbers->end());
    numbers->erase(std::unique(numbers->begin(), numbers->end()), numbers->end());
}

// facts_ gains an entry only when the pool hands out the next id, so it keeps one entry per word
// id and a repeated text adds nothing.
uint32_t PersonMatcher::word(const std::string& text) {
    uint32_t id = words_.add(text);
    if (id == facts_.size()) facts_.emplace_back();
    return id;
}

bool PersonMatcher::add(const PeopleColumns& people, unsigned jobs) {
    const size_t firstNew = records();
    // Only the first batch sets the field layout; later batches are read with its field count.
    if (firstNew == 0) {
        withCount_ = people.values.empty() ? 0 : static_cast<int>(people.values[0].size());
        // Values read by no kind are compared as codes: equal, or one edit.
        kinds_ = people.kinds;
        kinds_.resize(withCount_, ValueKind::CODE);
        valueHolders_.assign(withCount_, {});
    }
    std::vector<uint32_t> held;
    size_t wordCount = 0;
    for (const PersonName& name : people.names) wordCount += name.given.size() + name.surname.size();
    recordStart_.reserve(recordStart_.size() + people.names.size());
    recordWords_.reserve(recordWords_.size() + 3 * people.names.size() + wordCount);
    values_.reserve(values_.size() + people.names.size() * withCount_);
    std::string joined;
    for (size_t r = 0; r < people.names.size(); ++r) {
        const PersonName& name = people.names[r];
        const std::vector<std::string>* parts[2] = {&name.given, &name.surname};
        recordStart_.push_back(static_cast<uint32_t>(recordWords_.size()));
        const size_t at = recordWords_.size();
        // Header: both parts' word counts packed in one entry, then the whole word of the given
        // names and of the surname, which stays kNoWord unless that part has several words.
        recordWords_.insert(recordWords_.end(), {0, kNoWord, kNoWord});
        held.clear();
        for (int p = 0; p < kParts; ++p) {
            joined.clear();
            uint32_t count = 0;
            for (const std::string& text : *parts[p]) {
                if (parts[p]->size() > 1) joined += text;
                // A part of several words joins all its words, particles included, into its whole
                // word, but stores no particle as a word of its own; a single-word part keeps even
                // a particle. Surname VAN DYK stores DYK and the whole word VANDYK; surname VAN
                // alone stores VAN.
                if (isParticle(text) && parts[p]->size() > 1) continue;
                recordWords_.push_back(word(text));
                held.push_back(recordWords_.back());
                ++count;
            }
            // The given count goes in the low 16 bits and the surname count in the high 16, each
            // capped so that neither spills into the other.
            recordWords_[at] |= std::min<uint32_t>(count, 0xFFFF) << (16 * p);
            if (parts[p]->size() > 1) {
                recordWords_[at + 1 + p] = word(joined);
                held.push_back(recordWords_[at + 1 + p]);
            }
        }
        // Each word the name holds counts the record once.
        sortUnique(&held);
        for (uint32_t id : held) ++facts_[id].holders;
        for (int f = 0; f < withCount_; ++f) {
            const std::string& value = people.values[r][f];
            const uint32_t id = value.empty() ? kNoWord : valueTexts_.add(value);
            values_.push_back(id);
            if (id == kNoWord) continue;
            // valueHolders_[f] grows to the shared pool's size on demand and counts the records
            // holding each value in field f.
            if (id >= valueHolders_[f].size()) valueHolders_[f].resize(valueTexts_.count(), 0);
            ++valueHolders_[f][id];
        }
    }
    // The codes of the new words, asked once each: by the workers, a chunk
    // of words each, with calls of their own; then taken in the words'
    // order, so that the codes' numbers are those one worker gives.
    struct Coded {
        std::string first, second;
        std::vector<uint32_t> groups;
    };
    // Words from coded_ on are new in this batch; for example, 10000 new words make 3 chunks of
    // 4096.
    const size_t newWords = facts_.size() - coded_, kChunkWords = 4096;
    const size_t chunks = (newWords + kChunkWords - 1) / kChunkWords;
    std::vector<Coded> coded(newWords);
    std::vector<std::string> errors(chunks);
    forEachChunk(jobs, chunks, [&](size_t c, unsigned) {
        // Each chunk copies the calls so that workers share none, and writes only its own words'
        // facts; facts_ is not resized while the workers run.
        MatchCalls calls = asking_.calls;
        for (size_t i = c * kChunkWords; i < newWords && i < (c + 1) * kChunkWords; ++i) {
            const uint32_t id = static_cast<uint32_t>(coded_ + i);
            Coded& out = coded[i];
            if (!calls.codes(words_.data(id), words_.size(id), &out.first, &out.second)) {
                errors[c] = calls.error();
                return;
            }
            WordFacts& f = facts_[id];
            f.length = static_cast<uint32_t>(words_.size(id));
            f.first = f.length ? words_.data(id)[0] : 0;
            f.letters = letterProfile(words_.data(id), words_.size(id));
            if (f.length <= WordFacts::kInline) std::memcpy(f.text, words_.data(id), f.length);
            if (nicknames_) nicknames_->groupsOf(std::string_view(words_.data(id), words_.size(id)), &out.groups);
        }
    });
    // Errors are read in chunk order, so the error kept is that of the lowest failing chunk, the
    // one a single worker would meet first.
    for (const std::string& error : errors)
        if (!error.empty()) return keepError(error), false;
    for (size_t i = 0; i < newWords; ++i, ++coded_) {
        WordFacts& f = facts_[coded_];
        const Coded& c = coded[i];
        // Groups go in before the last element of nickGroups_, which therefore stays last, and
        // nickStart_ records where this word's groups end.
        nickGroups_.insert(nickGroups_.end() - 1, c.groups.begin(), c.groups.end());
        f.nicknamed = !c.groups.empty();
        nickStart_.push_back(static_cast<uint32_t>(nickGroups_.size() - 1));
        if (c.first.empty()) continue;
        f.code[0] = codeTexts_.add(c.first);
        // An empty second code falls back to the first.
        f.code[1] = c.second.empty() ? f.code[0] : codeTexts_.add(c.second);
        codeHolders_.resize(codeTexts_.count(), 0);
    }
    std::vector<Coded>().swap(coded);
    // The records holding each code, each record once.
    for (size_t r = firstNew; r < records(); ++r) {
        const NameWords n = nameOf(static_cast<uint32_t>(r));
        held.clear();
        for (int p = 0; p < kParts; ++p) {
            for (uint32_t i = 0; i < n.count[p]; ++i) held.push_back(facts_[n.part[p][i]].code[0]);
            if (n.whole[p] != kNoWord) held.push_back(facts_[n.whole[p]].code[0]);
        }
        sortUnique(&held);
        for (uint32_t code : held)
            if (code != kNoWord) ++codeHolders_[code];
    }
    // Every word is refreshed, not only new ones, since new records can raise the counts of old
    // words' codes.
    for (WordFacts& f : facts_) f.codeHolders = f.code[0] == kNoWord ? 0 : codeHolders_[f.code[0]];
    asking_.levels.reserveFor(records());
    rankWords(jobs);
    return true;
}

void PersonMatcher::rankWords(unsigned jobs) {
    const uint32_t count = words_.count();
    struct ByText {
        const StringPool* words;
        uint32_t id;
        bool operator<(const ByText& other) const {
            return std::string_view(words->data(id), words->size(id)) <
                   std::string_view(other.words->data(other.id), other.words->size(other.id));
        }
    };
    // No two words are the same text: any sort puts them in one order.
    std::vector<ByText> byText(count);
    for (uint32_t w = 0; w < count; ++w) byText[w] = {&words_, w};
    sortInParts(byText.begin(), byText.end(), jobs);
    textRank_.resize(count);
    // textRank_[id] is the word's place in text order: ids 0, 1 and 2 for ABE, ZED and CAL get
    // ranks 0, 2 and 1.
    for (uint32_t place = 0; place < count; ++place) textRank_[byText[place].id] = place;
}
