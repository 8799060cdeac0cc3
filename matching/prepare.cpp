/*
 * Turns raw name and field texts into the forms the matcher compares. Names become upper-case
 * words split at blanks, hyphens, commas and slashes, with other punctuation dropped, and are
 * shared out between given names and surname by field count and by a comma. prepareValues works
 * field by field across all lists. It samples values to guess the kind, rewrites each value into
 * that kind's form in parallel chunks, and makes unfit values missing while counting them in
 * record order. Last, it leaves out fields that mostly repeat the name.
 */
#include "prepare.h"

#include <string_view>

#include "../platform/cp1252_case.h"
#include "../records/threads.h"

namespace {

bool isLetterOrDigit(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == 0x8A || c == 0x8C || c == 0x8E ||
           c == 0x9F || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0xDF;
}

}  // namespace

std::vector<std::string> cleanWords(const char* text, size_t size) {
    std::vector<std::string> words;
    appendCleanWords(text, size, &words);
    return words;
}

void appendCleanWords(const char* text, size_t size, std::vector<std::string>* words) {
    char word[256];
    size_t length = 0;
    std::string longWord;  // past 256 bytes, rare
    // The loop runs one past the end and reads a blank there, so a word that reaches the end of
    // the text is flushed like any other.
    for (size_t i = 0; i <= size; ++i) {
        unsigned char c = i < size ? cp1252Upper(static_cast<unsigned char>(text[i])) : ' ';
        if (isLetterOrDigit(c)) {
            // A full buffer spills to longWord and refills, so long words come out whole: 300
            // letters spill 256 and leave 44 in the buffer.
            if (length == sizeof word) longWord.append(word, length), length = 0;
            word[length++] = static_cast<char>(c);
        } else if (c == ' ' || c == '\t' || c == '-' || c == ',' || c == '/' || c == 0xA0 || c == 0x96 ||
                   c == 0x97) {
            // Only non-empty words are emitted, so runs of separators add no empty words.
            if (length || !longWord.empty()) {
                words->emplace_back(longWord.append(word, length));
                longWord.clear();
                length = 0;
            }
        }
        // Anything else (apostrophes, dots, quotes, brackets) is dropped
        // and joins what stands around it.
    }
}

PersonName personName(const std::vector<std::string>& fields) {
    PersonName name;
    // Zero fields give an empty name here; a field with no clean words adds nothing, so a blank
    // last field leaves the surname empty.
    if (fields.size() != 1) {
        for (size_t f = 0; f < fields.size(); ++f)
            appendCleanWords(fields[f].data(), fields[f].size(), f + 1 == fields.size() ? &name.surname : &name.given);
        return name;
    }
    const std::string& text = fields[0];
    size_t comma = text.find(',');
    if (comma != std::string::npos) {
        // Only the first comma splits: "Smith, Anna Maria" gives surname SMITH and given names
        // ANNA MARIA.
        std::vector<std::string> before = cleanWords(text.data(), comma);
        std::vector<std::string> after = cleanWords(text.data() + comma + 1, text.size() - comma - 1);
        // With either side empty, as in "Smith,", the whole text is read as below, where the comma
        // is just a separator.
        if (!before.empty() && !after.empty()) {
            name.given = after;
            name.surname = before;
            return name;
        }
    }
    std::vector<std::string> words = cleanWords(text.data(), text.size());
    // "Anna Maria Smith" gives given name ANNA and surname MARIA SMITH; a single word becomes the
    // surname alone.
    if (words.size() > 1) name.given.assign(words.begin(), words.begin() + 1);
    if (!words.empty()) name.surname.assign(words.begin() + (words.size() > 1), words.end());
    return name;
}

bool isParticle(const std::string& word) {
    static const std::string_view kParticles[] = {"VAN", "VON", "DE", "DEN", "DER", "DI", "DA", "DEL", "DELLA", "LA",
                                                  "LE",  "DU",  "DOS", "DAS", "TER", "TEN", "Y",  "ST",  "AF"};
    // Matching is exact, so words must already be upper case, as clean words are.
    if (word.size() > 5) return false;  // most words: no particle is longer
    for (std::string_view p : kParticles)
        if (word == p) return true;
    return false;
}

std::string plainValue(const char* text, size_t size) {
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        char c = text[i];
        // Only ASCII is upper-cased; bytes from 0x80 up are kept as they are, and all other ASCII
        // is dropped.
        if (c >= 'a' && c <= 'z') out += static_cast<char>(c - 32);
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80) out += c;
    }
    return out;
}

namespace {

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += plainValue(w.data(), w.size());
    return out;
}

// A field whose value is a part of the record's name (its surname again,
// given as a --with field) in nine records in ten: left out.
void leaveOutRepeatedNames(const std::vector<PeopleColumns*>& lists, size_t f, ValueColumn* column, unsigned jobs) {
    // Counted by chunks of records, the chunks' counts added up.
    struct Counts {
        uint64_t both = 0, same[3] = {0, 0, 0};
    };
    uint64_t both = 0, same[3] = {0, 0, 0};
    const size_t kChunkRecords = 16384;
    for (PeopleColumns* list : lists) {
        const size_t count = list->names.size(), chunks = (count + kChunkRecords - 1) / kChunkRecords;
        std::vector<Counts> counts(chunks);
        // Each chunk writes only its own Counts, which are summed afterward in chunk order, so
        // workers share no counter.
        forEachChunk(jobs, chunks, [&](size_t c, unsigned) {
            Counts& n = counts[c];
            for (size_t r = c * kChunkRecords; r < count && r < (c + 1) * kChunkRecords; ++r) {
                const std::string& value = list->values[r][f];
                const PersonName& name = list->names[r];
                if (value.empty() || name.empty()) continue;
                ++n.both;
                const std::string plain = plainValue(value.data(), value.size());
                const std::string given = joined(name.given), surname = joined(name.surname);
                n.same[0] += plain == surname;
                n.same[1] += plain == given;
                n.same[2] += plain == given + surname || plain == surname + given;
            }
        });
        for (const Counts& n : counts) {
            both += n.both;
            for (int part = 0; part < 3; ++part) same[part] += n.same[part];
        }
    }
    static const char* const kParts[] = {"surname", "given names", "name"};
    // The first part, in the order surname, given names, name, that reaches nine in ten marks the
    // field: 900 of 1000 gives 9000 >= 9000.
    for (int part = 0; part < 3 && column->repeats.empty(); ++part)
        if (both > 0 && same[part] * 10 >= both * 9) column->repeats = kParts[part];
    if (column->repeats.empty()) return;
    for (PeopleColumns* list : lists)
        for (std::vector<std::string>& values : list->values) values[f].clear();
}

}  // namespace

void prepareValues(const std::vector<PeopleColumns*>& lists, std::vector<ValueColumn>* columns, unsigned jobs) {
    // A sample of each field's values tells its kind: the first ten
    // thousand present, and then every hundredth, so that a list sorted
    // by the field is seen through.
    const size_t kSampled = 10000, kEvery = 100;
    for (size_t f = 0; f < columns->size(); ++f) {
        ValueColumn& column = (*columns)[f];
        std::vector<std::string_view> sample;
        size_t seen = 0;
        for (PeopleColumns* list : lists)
            for (const std::vector<std::string>& values : list->values)
                if (!values[f].empty() && (seen++ < kSampled || seen % kEvery == 0)) sample.push_back(values[f]);
        guessColumn(sample, &column);
        for (PeopleColumns* list : lists) {
            // Each value becomes its form; one that has none is kept as
            // written for now (kUnfit), so that the first of them in order
            // can be told.
            enum : uint8_t { kMissing, kFit, kUnfit };
            const size_t count = list->values.size(), kChunkRecords = 16384;
            std::vector<uint8_t> state(count, kMissing);
            forEachChunk(jobs, (count + kChunkRecords - 1) / kChunkRecords, [&](size_t c, unsigned) {
                for (size_t r = c * kChunkRecords; r < count && r < (c + 1) * kChunkRecords; ++r) {
                    std::string& value = list->values[r][f];
                    if (value.empty()) continue;
                    std::string form = valueForm(column.kind, column.order, value);
                    state[r] = form.empty() ? kUnfit : kFit;
                    if (!form.empty()) value.swap(form);
                }
            });
            for (size_t r = 0; r < count; ++r) {
                if (state[r] == kMissing) continue;
                ++column.present;
                if (state[r] == kFit) continue;
                std::string& value = list->values[r][f];
                // Counting in this ordered pass keeps firstUnfit the first unfit value in list and
                // record order, whatever the number of jobs; the value then becomes missing.
                if (column.unfit++ == 0) column.firstUnfit = value;
                std::string().swap(value);
            }
        }
    }
    // This runs after all fields have their forms, so it compares the rewritten values.
    for (size_t f = 0; f < columns->size(); ++f) leaveOutRepeatedNames(lists, f, &(*columns)[f], jobs);
    for (PeopleColumns* list : lists) {
        list->kinds.clear();
        for (const ValueColumn& column : *columns) list->kinds.push_back(column.kind);
    }
}
