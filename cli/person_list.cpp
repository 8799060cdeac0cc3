#include "person_list.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "../records/large_vector.h"
#include "../records/threads.h"

int readPersonList(const CommandContext& context, const std::vector<std::string>& nameFields,
                   const std::vector<std::string>& withFields, PersonList* people) {
    const Options& options = context.options;
    NameList* list = &people->list;
    list->where = list->input == "-" ? "stdin" : list->input;
    std::string problem;
    TableSettings settings;
    settings.format = options.format;
    settings.cp1252 = options.cp1252;
    settings.header = options.header;
    settings.latin = true;
    settings.selectors = nameFields;
    settings.selectors.insert(settings.selectors.end(), withFields.begin(), withFields.end());
    for (const std::string& selector : settings.selectors)
        if (!checkSelector(selector, &problem)) return context.usage(problem);
    NamedInput input;
    if (!input.open(list->input, context.console.in))
        return context.usage("cannot read " + list->input + ": " + std::strerror(errno));
    TableReader table(input.source(), settings);
    if (!table.start(&problem)) return context.usage(list->where + ": " + problem);
    takeHeader(table, list);

    // The reader keeps each record's fields as read, one after another in
    // `fieldText` (`fieldEnd` is where each ends, record by record); the
    // words of the names and the trimmed values are made from them
    // afterwards, by the workers, a chunk of records each.
    const size_t fieldCount = nameFields.size() + withFields.size();
    std::string fieldText;
    LargeVector<uint64_t> fieldEnd;
    TableRecord record;
    // A file's records are kept whole: once a thousand of them tell how
    // long one is, room for all is made at once rather than by doubling,
    // which copies and touches twice the memory.
    const int64_t fileSize = input.fileSize();
    const size_t kSampleRecords = 1000;
    while (table.next(&record)) {
        if (list->records.size() == kSampleRecords && fileSize > 0 && !list->text.empty()) {
            const double perRecord = static_cast<double>(list->text.size()) / kSampleRecords;
            const size_t expected = static_cast<size_t>(static_cast<double>(fileSize) / perRecord * 1.05) + kSampleRecords;
            list->text.reserve(static_cast<size_t>(fileSize));
            list->records.reserve(expected);
            fieldText.reserve(static_cast<size_t>(static_cast<double>(fieldText.size()) / kSampleRecords * expected));
            fieldEnd.reserve(expected * fieldCount);
        }
        // An empty or absent field is missing, which the matching expects;
        // a field it cannot read (invalid UTF-8, nothing left of it in Latin
        // letters) is missing too, but worth a warning.
        for (const NameField& field : record.names)
            if (!field.usable && field.kind == NameField::UNREADABLE) noteProblem(list, field.problem);
        list->records.push_back(keepRecord(record, list));
        for (size_t f = 0; f < fieldCount; ++f) {
            const NameField& field = record.names[f];
            if (field.usable) fieldText.append(field.text.data(), field.size);
            fieldEnd.push_back(fieldText.size());
        }
    }
    const size_t count = list->records.size();
    auto fieldOf = [&](size_t r, size_t f) {
        const uint64_t at = r * fieldCount + f, begin = at ? fieldEnd[at - 1] : 0;
        return std::string_view(fieldText.data() + begin, fieldEnd[at] - begin);
    };
    people->columns.names.resize(count);
    people->columns.values.resize(count);
    const size_t kChunkRecords = 16384;
    forEachChunk(context.jobs(), (count + kChunkRecords - 1) / kChunkRecords, [&](size_t chunk, unsigned) {
        std::vector<std::string> texts(nameFields.size());
        for (size_t r = chunk * kChunkRecords; r < count && r < (chunk + 1) * kChunkRecords; ++r) {
            for (size_t f = 0; f < nameFields.size(); ++f) texts[f].assign(fieldOf(r, f));
            people->columns.names[r] = personName(texts);
            std::vector<std::string>& values = people->columns.values[r];
            values.reserve(withFields.size());
            for (size_t f = 0; f < withFields.size(); ++f) {
                // As written: prepareValues reads it by its field's kind.
                const std::string_view text = fieldOf(r, nameFields.size() + f);
                const size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
                values.emplace_back(first == std::string_view::npos ? std::string_view()
                                                                    : text.substr(first, last - first + 1));
            }
        }
    });
    for (size_t r = 0; r < count; ++r) {
        if (people->columns.names[r].empty()) {
            ++list->withoutName;
        } else if (options.json) {
            // The name as read (in Latin letters) goes out only in JSON
            // lines ("name"): its fields joined by a blank.
            std::string joined;
            for (size_t f = 0; f < nameFields.size(); ++f) {
                const std::string_view text = fieldOf(r, f);
                if (text.empty()) continue;
                if (!joined.empty()) joined += ' ';
                joined += text;
            }
            list->records[r].name = list->names.add(joined);
        }
    }
    return finishList(context, table, list);
}
