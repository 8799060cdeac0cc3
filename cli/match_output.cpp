/*
 * Turns name lists into what the group and link writers take: a view of each record with its text,
 * line and name, writer settings read from the options, and the header or pair of headers written
 * before any row. startWriter or startPairWriter comes first, then writeGroupRow or rows handed to
 * writeRowsInParts. writeRowsInParts either passes every row through the caller's writer or has
 * workers write chunks of rows into memory, then copies the chunks to the output in chunk order,
 * so the bytes are the same as one writer's.
 */
#include "match_output.h"

#include <algorithm>
#include <memory>

#include "../records/threads.h"

OutRecord outRecord(const NameList& list, const NameRecord& r) {
    OutRecord out;
    out.text = list.recordText(r);
    out.size = r.size;
    out.line = r.line;
    out.end = r.end;
    out.missing = r.missing;
    out.unclosedQuote = r.unclosedQuote;
    // The name's bytes and length are filled in only when the record has a name; otherwise the
    // fields keep the values OutRecord starts with.
    if (r.name != kNoName) {
        out.name = list.names.data(r.name);
        out.nameSize = list.names.size(r.name);
    }
    // A pointer into the list, so the list must outlive the OutRecord.
    out.where = &list.where;
    return out;
}

WriterSettings writerSettings(const CommandContext& context, std::vector<Column> columns, Warnings& warnings) {
    const Options& options = context.options;
    WriterSettings settings;
    // --json wins over the text format, and any format other than CSV writes TSV.
    settings.form = options.json ? OutputForm::JSON
                    : options.format == TextFormat::CSV ? OutputForm::CSV
                                                        : OutputForm::TSV;
    settings.cp1252 = options.cp1252;
    settings.columns = std::move(columns);
    settings.warnings = &warnings;
    return settings;
}

bool distinguishColumns(const std::vector<std::string>& a, const std::vector<std::string>& b,
                        std::vector<std::string>* aNames, std::vector<std::string>* bNames) {
    bool clash = false;
    *aNames = a;
    *bNames = b;
    // Only names that the other file also has get a prefix: a = {id, name} and b = {name, zip}
    // give {id, a.name} and {b.name, zip}, and the result is true.
    for (std::string& name : *aNames)
        if (std::find(b.begin(), b.end(), name) != b.end()) {
            name = "a." + name;
            clash = true;
        }
    for (std::string& name : *bNames)
        if (std::find(a.begin(), a.end(), name) != a.end()) name = "b." + name;
    return clash;
}

void startWriter(RecordWriter& writer, const NameList& list) {
    std::vector<HeaderPart> header(1);
    header[0].text = &list.headerText;
    header[0].unclosedQuote = list.headerUnclosedQuote;
    // The header goes to the writer only when the list has one; it holds a pointer to the list's
    // header text, not a copy.
    writer.start(list.bom, list.hasHeader ? &header : nullptr, list.headerEnd);
}

void startPairWriter(RecordWriter& writer, const NameList& a, const NameList& b) {
    std::vector<HeaderPart> header(2);
    header[0].text = &a.headerText;
    header[1].text = &b.headerText;
    header[0].unclosedQuote = a.headerUnclosedQuote;
    header[1].unclosedQuote = b.headerUnclosedQuote;
    std::vector<std::string> aNames, bNames;
    // Renamed fields are given only on a clash; aNames and bNames are locals that live until start
    // returns.
    if (distinguishColumns(a.headerFields, b.headerFields, &aNames, &bNames)) {
        header[0].fields = &aNames;
        header[1].fields = &bNames;
    }
    // The header's end comes from A when A has a header, else from B.
    writer.start(a.bom, a.hasHeader || b.hasHeader ? &header : nullptr, a.hasHeader ? a.headerEnd : b.headerEnd);
}

void writeGroupRow(RecordWriter& writer, const std::vector<OutRecord>& records, const Value* values) {
    std::vector<const OutRecord*> pointers;
    pointers.reserve(records.size());
    // Row takes an array of pointers, so the vector points into `records`, which must stay
    // unchanged until row returns.
    for (const OutRecord& record : records) pointers.push_back(&record);
    Row row;
    row.members = pointers.data();
    row.memberCount = pointers.size();
    row.values = values;
    writer.row(row);
}

void writeRowsInParts(RecordWriter& writer, Output& out, const WriterSettings& settings, size_t items, unsigned jobs,
                      const std::function<void(size_t from, size_t to, RecordWriter& writer)>& rows) {
    // A single writer writes every row in one call from 0 to items.
    if (jobs <= 1 || settings.form == OutputForm::JSON) {
        rows(0, items, writer);
        return;
    }
    // Chunks small enough that a wave of them stays a few megabytes.
    const size_t kChunkItems = 4096, chunks = (items + kChunkItems - 1) / kChunkItems, wave = 4 * size_t{jobs};
    std::vector<MemorySink> sinks(wave);
    // out.failed is checked only between waves, so a wave that has started is finished before the
    // loop stops.
    for (size_t first = 0; first < chunks && !out.failed(); first += wave) {
        const size_t count = std::min(wave, chunks - first);
        forEachChunk(jobs, count, [&](size_t c, unsigned) {
            // Sinks are reused from one wave to the next, so each is emptied before its chunk
            // writes.
            sinks[c].text.clear();
            Output part(sinks[c], 1 << 16);
            // partWriter is declared after `part`, so it is destroyed first, while `part` still
            // exists.
            std::unique_ptr<RecordWriter> partWriter = makeWriter(part, settings);
            // Chunk c of the wave that starts at chunk `first` covers its own 4096 items: with
            // first 16 and c 2, from is 73728.
            const size_t from = (first + c) * kChunkItems;
            rows(from, std::min(items, from + kChunkItems), *partWriter);
        });
        // The sinks are copied in chunk order after the whole wave is done, so rows keep their
        // order whatever order the workers finish in.
        for (size_t c = 0; c < count; ++c) out.put(sinks[c].text);
    }
}
