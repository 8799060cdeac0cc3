// ovrin map FUNCTION [INTEGER...] [FILE]: the function over every record of
// a file or of stdin, each record written out as it came with the result
// appended as new columns. No record is dropped: a name that cannot be
// passed gives empty columns and a warning with its line number.
#include <atomic>
#include <cerrno>
#include <cstring>

#include "command_parts.h"
#include "../records/record_writer.h"
#include "../records/warnings.h"
#include "function_notes.h"
#include "progress.h"
#include "../records/threads.h"
#include "text.h"

namespace {

struct MapPlan {
    const FunctionRow* row = nullptr;
    std::vector<int> nameParams;         // parameters that take the names, in order
    std::vector<int32_t> integers;       // the integer arguments, in order
    std::vector<std::string> selectors;  // where each name is: a number from 1 or a header name
    std::vector<std::string> columns;    // the result columns
    std::string input;                   // file name, or "-" for stdin
};

std::string fieldsWord(size_t n) { return n == 1 ? "one field" : n == 2 ? "two fields" : std::to_string(n) + " fields"; }

// Reads FUNCTION, its integer arguments and the optional file from the words.
int readPlan(CommandContext& context, const std::vector<std::string>& words, MapPlan* plan) {
    if (words.size() < 2) return context.usage("map needs a function: ovrin map FUNCTION [INTEGER...] [FILE]");
    const FunctionRow* row = context.findFunction(words[1]);
    if (!row) return context.usage("no function named \"" + words[1] + "\"; ovrin info lists them");
    plan->row = row;
    std::vector<int> integerParams;
    for (int i = 0; i < row->paramCount; ++i) {
        int type = row->paramType(i);
        if (type == PARAM_STRING) plan->nameParams.push_back(i);
        else if (type == PARAM_INTEGER) integerParams.push_back(i);
        else return context.usage(displayName(row->name) + " has a parameter of type " + std::to_string(type) +
                                  ", which ovrin cannot pass");
    }
    std::string usageLine = "usage: ovrin map " + commandWord(*row);
    for (int p : integerParams) {
        usageLine += " " + asciiUpper(parameterName(row->name, p, false));
    }
    usageLine += " [FILE]";
    if (plan->nameParams.empty()) return context.usage(takesText(*row) + ": no name to read from the input");

    size_t rest = words.size() - 2;
    if (rest < integerParams.size() || rest > integerParams.size() + 1) {
        context.message(takesText(*row) + "; map reads the " + (plan->nameParams.size() == 1 ? "string" : "strings") +
                        " from the input and needs " + std::to_string(integerParams.size()) + " integer argument" +
                        (integerParams.size() == 1 ? "" : "s") + " before the file");
        return context.usage(usageLine);
    }
    for (size_t k = 0; k < integerParams.size(); ++k) {
        int32_t value;
        const std::string& word = words[2 + k];
        if (!parseInt32(word, &value))
            return context.usage("argument " + std::to_string(integerParams[k] + 1) + " of " + displayName(row->name) +
                                 " (" + parameterName(row->name, integerParams[k], false) +
                                 ") must be a 32-bit integer, not \"" + word + "\"");
        plan->integers.push_back(value);
    }
    plan->input = rest > integerParams.size() ? words.back() : "-";

    plan->selectors = context.options.fields;
    size_t names = plan->nameParams.size();
    if (plan->selectors.empty())
        for (size_t k = 0; k < names; ++k) plan->selectors.push_back(std::to_string(k + 1));
    if (plan->selectors.size() != names)
        return context.usage(displayName(row->name) + " reads " + fieldsWord(names) + ", --field gives " +
                             std::to_string(plan->selectors.size()));
    std::string problem;
    for (const std::string& selector : plan->selectors)
        if (!checkSelector(selector, &problem)) return context.usage(problem);
    plan->columns = resultColumns(row->name, plan->integers);
    return EXIT_DONE;
}

// Calls the function with the names of a record and the plan's integers, in
// the order of its parameters; the library may rewrite the names in place.
// False when the answer is no result to write (an error, or a type map
// cannot write).
bool callFor(const CommandContext& context, const MapPlan& plan, TableRecord& record,
             HostValue* arguments, CallOutcome* outcome, std::string* copies = nullptr) {
    const FunctionRow& row = *plan.row;
    size_t nextName = 0;
    size_t nextInteger = 0;
    for (int i = 0; i < row.paramCount; ++i) {
        HostValue& v = arguments[i];
        if (row.paramType(i) == PARAM_STRING) {
            v.type = TYPE_STRING;
            // The library may write into its argument; a worker gives it a
            // copy of its own, so that the batch's memory stays the
            // reader's.
            NameField& name = record.names[nextName];
            v.stringValue = copies ? copies[nextName].assign(name.text.data(), name.size).data() : name.text.data();
            ++nextName;
        } else {
            v.type = TYPE_INTEGER;
            v.intValue = plan.integers[nextInteger++];
        }
    }
    callFunction(context.library, row.id, arguments, row.paramCount, outcome);
    return outcome->delivered && outcome->flag == 0 && (outcome->type == TYPE_STRING || outcome->type == TYPE_INTEGER);
}

// The library's answer for one record, as the values of the result
// columns: an integer in the first; a text split at its TABs, the last
// column taking whatever remains.
void resultValues(const CallOutcome& outcome, size_t columnCount, Value* values) {
    for (size_t c = 0; c < columnCount; ++c) values[c] = Value();
    if (outcome.type == TYPE_INTEGER) {
        values[0] = Value::of(static_cast<int64_t>(outcome.intValue));
        return;
    }
    const char* text = outcome.text.data();
    size_t left = outcome.text.size();
    for (size_t c = 0; c < columnCount; ++c) {
        size_t part = left;
        if (c + 1 < columnCount) {
            const void* tab = std::memchr(text, '\t', left);
            if (tab) part = static_cast<size_t>(static_cast<const char*>(tab) - text);
        }
        values[c] = Value{Value::TEXT, text, part, 0};
        text += part;
        left -= part;
        if (left > 0 && c + 1 < columnCount) {
            ++text;
            --left;
        }
    }
}

// The output sink of map when stdout and the progress bar share a
// terminal: the bar leaves the line before each block of output.
class BarClearingSink : public ByteSink {
public:
    BarClearingSink(ByteSink& sink, Progress& progress) : sink_(sink), progress_(progress) {}
    bool write(const char* data, size_t size) override {
        progress_.clear();
        return sink_.write(data, size);
    }
    int errorNumber() const override { return sink_.errorNumber(); }

private:
    ByteSink& sink_;
    Progress& progress_;
};

// Calls the function for one record: empty when its answer is a result
// to write, else why the result columns are left empty (its names cannot
// be passed, or the library answers an error).
std::string callRecord(const CommandContext& context, const MapPlan& plan, TableRecord& record,
                       HostValue* arguments, CallOutcome* outcome, std::string* copies = nullptr) {
    for (size_t k = 0; k < plan.nameParams.size(); ++k)
        if (!record.names[k].usable) return record.names[k].problem + "; result left empty";
    if (callFor(context, plan, record, arguments, outcome, copies)) return std::string();
    std::string what = !outcome->delivered ? "no result"
                       : outcome->flag != 0 ? context.toConsole(outcome->text)
                                            : "a value of type " + std::to_string(outcome->type);
    return displayName(plan.row->name) + " answered " + what + "; result left empty";
}

// The warnings of one record: an unclosed quote, and why its result is
// empty (`problem`).
void warnRecord(const TableRecord& record, const std::string& where, const std::string& problem,
                Warnings& warnings) {
    const Record& r = record.record;
    if (record.unclosedQuote) warnings.warn(where, r.line, "a quote is not closed before the end of the input");
    if (!problem.empty()) warnings.warn(where, r.line, problem);
}

// One record's line with its result columns: the answer in `outcome`, or
// empty columns when `problem` says why. False when they are left empty.
bool putRecord(const TableRecord& record, const std::string& problem, const CallOutcome& outcome,
               std::vector<Value>& values, RecordWriter& writer) {
    const Record& r = record.record;
    if (problem.empty()) {
        resultValues(outcome, values.size(), values.data());
    } else {
        for (Value& v : values) v = Value();
    }
    OutRecord outRecord;
    outRecord.text = r.data;
    outRecord.size = r.size;
    outRecord.line = r.line;
    outRecord.end = r.end;
    outRecord.missing = record.missing;
    outRecord.unclosedQuote = record.unclosedQuote;
    Row line;
    line.recordCount = 1;
    line.records[0] = &outRecord;
    line.values = values.data();
    writer.row(line);
    return problem.empty();
}

// Records read ahead and called by the workers, in order: a batch is
// filled while the one before is called and the one before that written,
// so reading and writing cost the workers little, and memory stays that
// of three batches however long the input. The workers also make the
// lines of their chunks: the main thread then copies bytes, and reads
// no more of a record than its warnings. A batch is large enough that
// handing it to the workers costs little beside its calls.
struct alignas(64) MapBatch {
    static constexpr size_t kRecords = 8192, kChunk = 512, kChunks = kRecords / kChunk;
    std::vector<TableRecord> records;    // as read, each record's bytes in `text`
    std::vector<std::string> texts;      // per record: its bytes, which the reader reuses
    std::vector<CallOutcome> outcomes;   // per record: the library's answer
    std::vector<std::string> problems;   // per record: why its result is empty, or nothing
    MemorySink lines[kChunks];           // per chunk: its lines as they go out
    std::vector<uint32_t> warned[kChunks];  // per chunk: its records with a warning
    uint64_t emptied[kChunks] = {};      // per chunk: its records with an empty result
    size_t count = 0;
    uint64_t bytesRead = 0;  // the input read up to its last record
};

// Reads up to a batch of records; false when none is left.
bool readBatch(TableReader& table, MapBatch* batch) {
    if (batch->records.size() < MapBatch::kRecords) {
        batch->records.resize(MapBatch::kRecords);
        batch->texts.resize(MapBatch::kRecords);
        batch->outcomes.resize(MapBatch::kRecords);
        batch->problems.resize(MapBatch::kRecords);
    }
    batch->count = 0;
    while (batch->count < MapBatch::kRecords && table.next(&batch->records[batch->count])) {
        TableRecord& record = batch->records[batch->count];
        std::string& text = batch->texts[batch->count];
        text.assign(record.record.data, record.record.size);
        record.record.data = text.data();
        ++batch->count;
    }
    batch->bytesRead = table.bytesRead();
    return batch->count > 0;
}

// map with more than one worker: the same output, warnings and counts as
// the loop of runMap, the calls and the lines shared out by the chunk.
uint64_t mapInBatches(const CommandContext& context, const MapPlan& plan, const std::string& where,
                      TableReader& table, unsigned jobs, const WriterSettings& settings, Warnings& warnings,
                      Output& out, Progress& progress, uint64_t* records) {
    MapBatch batches[3];
    // Each worker's arguments far enough from the next worker's that no
    // cache line holds both: the library writes into them on every call.
    const size_t kStride = 256 / sizeof(HostValue);
    std::vector<HostValue> arguments(jobs * kStride);
    uint64_t emptied = 0;
    MapBatch* calling = &batches[0];
    MapBatch* writing = nullptr;
    MapBatch* reading = &batches[2];
    bool more = readBatch(table, calling);
    // Workers beside the main thread, which takes the chunks left when it
    // has written and read: one thread a job.
    WorkerPool workers(jobs - 1);
    std::atomic<size_t> next{0};
    const std::function<void(unsigned)> work = [&](unsigned worker) {
        // What the calls read, taken once: the main thread writes beside it
        // (the batch it reads, its counts) while the workers call.
        const MapPlan own = plan;
        MapBatch& batch = *calling;
        const size_t count = batch.count;
        HostValue* mine = &arguments[worker * kStride];
        std::string copies[3];
        std::vector<Value> values(settings.columns.size());
        for (size_t c; (c = next.fetch_add(1, std::memory_order_relaxed)) * MapBatch::kChunk < count;) {
            batch.lines[c].text.clear();
            batch.warned[c].clear();
            batch.emptied[c] = 0;
            Output lines(batch.lines[c], 1 << 16);
            std::unique_ptr<RecordWriter> writer = makeWriter(lines, settings);
            for (size_t i = c * MapBatch::kChunk; i < std::min(count, (c + 1) * MapBatch::kChunk); ++i) {
                const TableRecord& record = batch.records[i];
                batch.problems[i] = callRecord(context, own, batch.records[i], mine, &batch.outcomes[i], copies);
                if (record.unclosedQuote || !batch.problems[i].empty()) batch.warned[c].push_back(static_cast<uint32_t>(i));
                if (!putRecord(record, batch.problems[i], batch.outcomes[i], values, *writer)) ++batch.emptied[c];
            }
        }
    };
    auto write = [&](const MapBatch& batch) {
        for (size_t c = 0; c * MapBatch::kChunk < batch.count && !out.failed(); ++c) {
            for (uint32_t i : batch.warned[c]) warnRecord(batch.records[i], where, batch.problems[i], warnings);
            out.put(batch.lines[c].text);
            *records += std::min(batch.count - c * MapBatch::kChunk, MapBatch::kChunk);
            emptied += batch.emptied[c];
            progress.updateChunk(batch.bytesRead, *records);
        }
    };
    while (calling) {
        next = 0;
        workers.start(&work);
        if (writing) write(*writing);
        const bool readMore = more && !out.failed() && readBatch(table, reading);
        work(jobs - 1);
        workers.wait();
        if (out.failed()) break;
        MapBatch* done = calling;
        calling = readMore ? reading : nullptr;
        reading = writing ? writing : &batches[1];
        writing = done;
        more = readMore;
    }
    if (writing && !out.failed()) write(*writing);
    return emptied;
}

// What ends the reading: a lost write, a failed read or a record too long
// (EXIT_USAGE after its message), else the width warnings and the count
// of empty results.
int finishMap(const CommandContext& context, const TableReader& table, const std::string& where,
              const Output& out, uint64_t records, uint64_t emptied, Warnings& warnings) {
    if (out.failed()) return context.lostOutput(out);
    if (table.error() == RecordReader::READ_FAILED)
        return context.usage("cannot read " + where + ": " + std::strerror(errno));
    if (table.error() == RecordReader::RECORD_TOO_LONG)
        return context.usage(where + ":" + std::to_string(table.errorLine()) + ": " + recordTooLongText());
    for (const auto& width : widthWarnings(table)) warnings.warn(where, width.first, width.second);
    warnings.finish();
    if (emptied > 0)
        context.message(std::to_string(emptied) + " of " + std::to_string(records) +
                        (records == 1 ? " record" : " records") + (emptied == 1 ? " has" : " have") +
                        " an empty result");
    return warnings.count() > 0 ? EXIT_FAULTS : EXIT_DONE;
}

}  // namespace

int runMap(CommandContext& context, const std::vector<std::string>& words) {
    MapPlan plan;
    int status = readPlan(context, words, &plan);
    if (status != EXIT_DONE) return status;
    const Options& options = context.options;
    const FunctionRow& row = *plan.row;
    const std::string where = plan.input == "-" ? "stdin" : plan.input;

    NamedInput input;
    if (!input.open(plan.input, context.console.in))
        return context.usage("cannot read " + plan.input + ": " + std::strerror(errno));
    ByteSource& source = input.source();
    TableReader table(source, tableSettings(options, plan.selectors));
    std::string problem;
    if (!table.start(&problem)) return context.usage(problem);

    int64_t size = source.knownSize();
    bool showProgress = options.progress == 1 || (options.progress == -1 && context.console.errIsTerminal && size > 0);
    Progress progress(*context.console.err, showProgress, size);
    Warnings warnings(*context.console.err, "ovrin");
    warnings.beforeMessage = [&progress] { progress.clear(); };
    BarClearingSink clearing(*context.console.out, progress);
    bool sharedTerminal = showProgress && context.console.errIsTerminal && context.console.outIsTerminal;
    Output out(sharedTerminal ? static_cast<ByteSink&>(clearing) : *context.console.out);

    WriterSettings writing;
    writing.form = options.format == TextFormat::CSV ? OutputForm::CSV : OutputForm::TSV;
    writing.cp1252 = options.cp1252;
    for (const std::string& column : plan.columns) writing.columns.push_back(Column{column, false});
    std::unique_ptr<RecordWriter> writer = makeWriter(out, writing);
    std::vector<HeaderPart> header(1);
    header[0].text = &table.headerText();
    header[0].unclosedQuote = table.headerUnclosedQuote();
    writer->start(table.bom(), table.hasHeader() ? &header : nullptr, table.headerEnd());

    std::vector<Value> values(plan.columns.size());
    uint64_t records = 0;
    uint64_t emptied = 0;
    const unsigned jobs = context.jobs();
    if (jobs > 1) {
        emptied = mapInBatches(context, plan, where, table, jobs, writing, warnings, out, progress, &records);
    } else {
        std::vector<HostValue> arguments(static_cast<size_t>(row.paramCount));
        CallOutcome outcome;
        outcome.text.reserve(256);
        TableRecord record;
        while (table.next(&record)) {
            ++records;
            const std::string problem = callRecord(context, plan, record, arguments.data(), &outcome);
            warnRecord(record, where, problem, warnings);
            if (!putRecord(record, problem, outcome, values, *writer)) ++emptied;
            if (out.failed()) break;
            progress.update(table.bytesRead(), records);
        }
    }
    out.flush();
    progress.finish(records);
    return finishMap(context, table, where, out, records, emptied, warnings);
}
