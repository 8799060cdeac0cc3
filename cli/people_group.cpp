// ovrin group matching people: the records of one list that are probably
// one person, in groups that do not chain, or with --pairs the matched
// pairs.
#include "match_output.h"
#include "people_command.h"
#include "report.h"
#include "text.h"
#include "truth_column.h"
#include "../records/record_writer.h"

namespace {

// Each group with its records and its score (the probability of its
// weakest pair), and with --all the records alone, in order of first
// records.
void writeGroups(const CommandContext& context, const NameList& list, const PeopleMatch& match,
                 const PeopleGroups& groups, const std::vector<std::string>& names, uint32_t from, uint32_t to,
                 RecordWriter& writer, const Output& out) {
    // One vector of records is reused for every row. Each pass clears and refills it, so the
    // records of one group never leak into the next row.
    std::vector<OutRecord> records;
    // The loop covers only the records from `from` to `to`, which is one worker's chunk. It stops
    // early once the output has failed, so no more rows are formatted for a stream that is gone.
    for (uint32_t r = from; r < to && !out.failed(); ++r) {
        // A group number of 0 means the record is in no group. With --all such a record is written
        // as a row of its own; without --all it is skipped.
        uint32_t g = groups.groupOf[r];
        if (g == 0 && !context.options.all) continue;
        // A group is written only once, by its first member. For example, with group 5 holding
        // records 3, 8 and 12, record 3 writes all three and records 8 and 12 are skipped. So a
        // group is written by whichever chunk holds its first member, even when its other members
        // fall in other chunks.
        if (g != 0 && *groups.begin(g) != r) continue;  // written with its group
        records.clear();
        if (g)
            for (const uint32_t* m = groups.begin(g); m != groups.end(g); ++m)
                records.push_back(outRecord(list, list.records[*m]));
        else
            records.push_back(outRecord(list, list.records[r]));
        // For a record alone, none of the branches below runs. All three values stay empty, so its
        // group, score and explanation columns come out blank.
        std::string score, explanation;
        Value values[3];
        // A group with no weakest pair gets a score of 1 and no pair to explain. Its values are
        // filled the same way as in the branch below.
        if (g && !groups.weakest[g]) {
            // Copies of one record, and no other.
            score = decimals(1, 3);
            explanation = "copies of one record";
            values[0] = Value::of(static_cast<int64_t>(g));
            values[1] = Value::of(score);
            values[2] = Value::of(explanation);
        } else if (g) {
            const Candidate& weakest = *groups.weakest[g];
            // The group's score is the model's probability for the weight of its weakest pair. No
            // pair inside the group scores below it.
            score = decimals(match.model.probability(pairWeight(match.model, weakest)), 3);
            // The explanation names the file lines of the two records in that weakest pair, not
            // their indexes. This lets a reader find them in the input.
            explanation = "weakest pair: lines " + std::to_string(list.records[weakest.x].line) + " and " +
                          std::to_string(list.records[weakest.y].line) + ": " +
                          explainPair(match.model, weakest, names);
            values[0] = Value::of(static_cast<int64_t>(g));
            values[1] = Value::of(score);
            values[2] = Value::of(explanation);
        }
        // The values follow the group and score columns, then the explain column when --explain is
        // given.
        writeGroupRow(writer, records, values);
    }
}

// group --pairs: each matched pair with both its records, as link writes
// them, and the group that holds both; in the order of the first record,
// each record's heaviest pairs first.
void writeGroupPairs(const CommandContext& context, const NameList& list, std::vector<Candidate> matched,
                     const FsModel& model, const std::vector<uint32_t>& groupOf, const std::vector<std::string>& names,
                     RecordWriter& writer, const Output& out) {
    // The sort orders pairs by first record, and within a record by falling weight. For example,
    // (2,7) weighing 3.1, (1,4) weighing 2.0 and (2,5) weighing 8.0 are written as (1,4), (2,5),
    // (2,7). The sort is stable, so pairs of equal weight keep their order. `matched` is a copy,
    // so the match itself is left unsorted.
    std::stable_sort(matched.begin(), matched.end(), [&](const Candidate& x, const Candidate& y) {
        if (x.x != y.x) return x.x < y.x;
        return pairWeight(model, x) > pairWeight(model, y);
    });
    // The two records and the values are reused for every pair. The row points at them once,
    // before the loop.
    OutRecord outA, outB;
    Value values[6];
    Row row;
    row.recordCount = 2;
    row.records[0] = &outA;
    row.records[1] = &outB;
    row.values = values;
    for (const Candidate& c : matched) {
        if (out.failed()) break;
        const NameRecord& ra = list.records[c.x];
        const NameRecord& rb = list.records[c.y];
        outA = outRecord(list, ra);
        outB = outRecord(list, rb);
        double weight = pairWeight(model, c);
        // A pair gets a group number only when both of its records sit in the same non-zero group.
        // Otherwise the group column is left empty.
        uint32_t group = groupOf[c.x] && groupOf[c.x] == groupOf[c.y] ? groupOf[c.x] : 0;
        std::string score = decimals(model.probability(weight), 3), weightText = decimals(weight, 1);
        std::string explanation = context.options.explain ? explainPair(model, c, names) : std::string();
        // These six values fill line_a, line_b, group, score, weight and explain, in the order of
        // the columns that writeOutput declares.
        values[0] = Value::of(static_cast<int64_t>(ra.line));
        values[1] = Value::of(static_cast<int64_t>(rb.line));
        values[2] = group ? Value::of(static_cast<int64_t>(group)) : Value();
        values[3] = Value::of(score);
        values[4] = Value::of(weightText);
        values[5] = Value::of(explanation);
        writer.row(row);
    }
}

// The groups or the pairs, as the options ask.
int writeOutput(CommandContext& context, const NameList& list, const PeopleMatch& match, const PeopleGroups& groups,
                const std::vector<std::string>& names, Warnings& warnings) {
    const Options& options = context.options;
    // Each list of columns must match, in number and order, the values that its writer fills in.
    // Pairs take line_a, line_b, group, score and weight; groups take group and score. Either may
    // end with explain.
    std::vector<Column> columns = options.pairs ? std::vector<Column>{{"line_a", true}, {"line_b", true}, {"group"},
                                                                      {"score"}, {"weight"}}
                                                : std::vector<Column>{{"group"}, {"score"}};
    if (options.explain) columns.push_back({"explain"});
    Output out(*context.console.out);
    const WriterSettings settings = writerSettings(context, columns, warnings);
    std::unique_ptr<RecordWriter> writer = makeWriter(out, settings);
    if (options.pairs) {
        // Both sides of a pair come from the same list, so that list is passed as A and as B.
        startPairWriter(*writer, list, list);
        writeGroupPairs(context, list, match.matched, match.model, groups.groupOf, names, *writer, out);
    } else {
        startWriter(*writer, list);
        // Each record that begins a row writes it; chunks of them by the
        // workers.
        writeRowsInParts(*writer, out, settings, list.records.size(), context.jobs(),
                         [&](size_t from, size_t to, RecordWriter& rows) {
                             // Each worker gets a range of record indexes, from `from` to `to`.
                             // The range is narrowed to 32 bits because the group indexes are
                             // 32-bit.
                             writeGroups(context, list, match, groups, names, static_cast<uint32_t>(from),
                                         static_cast<uint32_t>(to), rows, out);
                         });
    }
    // Only the final flush tells whether everything written reached the output. If it did not, the
    // run ends with the lost-output status.
    if (!out.flush()) return context.lostOutput(out);
    return EXIT_DONE;
}

}  // namespace

int runPersonGroup(CommandContext& context, const std::vector<std::string>& words) {
    // words[0] is the command word, so at most one more word, the file, is allowed.
    if (words.size() > 2) return context.usage("group takes one file at most: ovrin group [options] [FILE]");
    PersonSettings settings;
    int status = readSettings(context, &settings);
    if (status != EXIT_DONE) return status;
    const Options& options = context.options;
    // Without --timings, `times` is null. The engine and every markStage call below then get null
    // instead of the stage times.
    StageTimes* times = settings.engine.times = options.timings ? &settings.times : nullptr;
    // This clash is checked only after readSettings has accepted each option on its own.
    if (options.pairs && options.all)
        return context.usage("--pairs writes pairs, so --all has no records alone to add: give one of the two");
    PersonMatcher matcher;
    status = openPersonMatcher(context, &matcher);
    matcher.setNicknames(settings.engine.nicknames);
    if (status != EXIT_DONE) return status;
    PersonList people;
    // With no file given, the list is read from "-".
    people.list.input = words.size() > 1 ? words[1] : "-";
    status = readPersonList(context, settings.fieldsA, settings.with, &people);
    if (status != EXIT_DONE) return status;
    markStage(times, "read");
    const NameList& list = people.list;
    StringPool labels;
    std::vector<uint32_t> truthOf;
    std::string problem;
    // Truth labels are read only with --truth. They give each record a label index in truthOf, and
    // the run stops with a usage message when they cannot be read.
    if (!options.truth.empty() && !readTruth(context, list, options.truth, &labels, &truthOf, &problem))
        return context.usage(problem);
    prepareWithValues(context, {&people.columns}, &settings);
    markStage(times, "values");
    if (!matcher.add(people.columns, context.jobs())) return context.stopped(matcher.error());
    markStage(times, "words");
    PeopleMatch match;
    // Candidates are kept only when --report will draw a picture from them.
    settings.engine.keepCandidates = !options.report.empty();
    // The default scope matches one list against itself.
    if (!matchPeople(matcher, MatchScope(), settings.engine, &match)) return context.stopped(matcher.error());
    // Grouping works from the matched pairs, the fitted model and the copies the matcher found. It
    // uses the same number of workers as the matching did.
    const PeopleGroups groups = groupPeople(list.records.size(), match.matched, match.model, matcher.copies(), context.jobs());
    markStage(times, "groups");
    RunPicture picture;
    // The picture is drawn only for a report, and only after grouping.
    if (!options.report.empty() && !pictureRun(matcher, match, settings.engine, PictureSettings(), &picture))
        return context.stopped(matcher.error());
    if (!options.report.empty()) markStage(times, "picture");

    Warnings warnings(*context.console.err, "ovrin");
    reportProblems(list, warnings);
    // The comparison names label the parts of each explanation and of the weights text.
    const std::vector<std::string> names = comparisonNames(settings.with);
    status = writeOutput(context, list, match, groups, names, warnings);
    if (status != EXIT_DONE) return status;
    markStage(times, "write");
    // Warnings are closed before the summary, so their count is final for the report and for the
    // exit status.
    warnings.finish();
    const uint64_t recordCount = list.records.size();
    // The summary reads like this example: "10 records: 6 in 2 groups, 4 alone (1 without a name);
    // 40 candidate pairs, 5 matched".
    const std::string summary =
        counted(recordCount, "record", "records") + ": " + std::to_string(groups.grouped()) + " in " +
        counted(groups.count, "group", "groups") + ", " + std::to_string(recordCount - groups.grouped()) + " alone (" +
        std::to_string(list.withoutName) + " without a name); " +
        counted(match.candidates, "candidate pair", "candidate pairs") + ", " + std::to_string(match.matched.size()) +
        " matched";
    context.message(summary);
    // A group of copies has no weakest pair, so groups can exist without matched pairs. Passing
    // the larger of the two numbers keeps a run that did group records from being counted as one
    // where nothing matched.
    hintAtCodes(context, settings, match.candidates, std::max<size_t>(match.matched.size(), groups.count));
    if (options.explain) context.message(weightsText(match.model, names));
    // The counts against the truth are computed once, for the message and for the report.
    const PairCounts counts = options.truth.empty() ? PairCounts() : countGroupPairs(groups.groupOf, truthOf);
    if (!options.truth.empty()) context.message(pairCountsText(counts));
    if (!options.report.empty()) {
        ReportRun run = reportRun(context, "group", settings, match, picture, summary, warnings.count());
        run.a = &list;
        run.groups = &groups;
        // With a single list there is no B truth, so it is passed as null with a split of 0.
        if (!options.truth.empty()) setTruth(&run, candidatesTrue(picture, truthOf, nullptr, 0), counts);
        status = writeReportFile(context, run);
        if (status != EXIT_DONE) return status;
    }
    reportTimings(context, settings);
    // Any warning gives EXIT_FAULTS, even though the output was written.
    return warnings.count() > 0 ? EXIT_FAULTS : EXIT_DONE;
}
