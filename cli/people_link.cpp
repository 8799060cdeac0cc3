// ovrin link matching people: for each record of A, the records of B that
// are probably the same person, each pair with its score and weight.
#include "match_output.h"
#include "people_command.h"
#include "report.h"
#include "text.h"
#include "truth_column.h"
#include "../records/record_writer.h"

namespace {

// Holds both lists and the match. Inside the matcher, A's records come first and B's follow them,
// so a candidate's y is a B index plus `split`.
struct PeopleLink {
    PersonList a, b;
    uint32_t split = 0;  // A's records; B's follow them in the matcher
    PeopleMatch match;
};

// Each record of A with its pairs, heaviest first (or alone with --all);
// the pairs written, as (A record, B record).
std::vector<std::pair<uint32_t, uint32_t>> writePairs(const CommandContext& context, const PeopleLink& link,
                                                      const PersonSettings& settings, RecordWriter& writer,
                                                      const Output& out, uint64_t* aMatched) {
    const Options& options = context.options;
    const NameList &a = link.a.list, &b = link.b.list;
    const std::vector<Candidate>& matched = link.match.matched;
    const std::vector<std::string> names = comparisonNames(settings.with);
    std::vector<std::pair<uint32_t, uint32_t>> written;
    OutRecord outA, outB;
    Value values[5];
    Row row;
    row.recordCount = 2;
    row.records[0] = &outA;
    // This is the width of B's side, for rows that have no B record.
    row.absentWidth[1] = b.width;
    row.values = values;
    // `next` walks `matched` alongside r. This needs each A record's pairs to sit together, in
    // increasing order of x.
    size_t next = 0;
    for (uint32_t r = 0; r < link.split && !out.failed(); ++r) {
        const NameRecord& ra = a.records[r];
        outA = outRecord(a, ra);
        values[0] = Value::of(static_cast<int64_t>(ra.line));
        // An A record with no pair is skipped unless --all is given. With --all it gets a row with
        // no B record, its own line number, and every other value empty.
        if (next == matched.size() || matched[next].x != r) {
            if (!options.all) continue;
            row.records[1] = nullptr;
            for (int v = 1; v < 5; ++v) values[v] = Value();
            writer.row(row);
            continue;
        }
        // aMatched counts A records with at least one pair written, not the pairs themselves.
        ++*aMatched;
        for (; next < matched.size() && matched[next].x == r; ++next) {
            const Candidate& c = matched[next];
            // Subtracting `split` turns the matcher's index into B's index. For example, with a
            // split of 100, a y of 103 is B's record 3.
            const NameRecord& rb = b.records[c.y - link.split];
            outB = outRecord(b, rb);
            row.records[1] = &outB;
            const double weight = pairWeight(link.match.model, c);
            // The score comes from matchScore with the engine settings. The weight comes from the
            // model alone.
            std::string score = decimals(matchScore(link.match, settings.engine, c), 3),
                        weightText = decimals(weight, 1);
            std::string explanation = options.explain ? explainPair(link.match.model, c, names) : std::string();
            values[1] = Value::of(static_cast<int64_t>(rb.line));
            values[2] = Value::of(score);
            values[3] = Value::of(weightText);
            values[4] = Value::of(explanation);
            writer.row(row);
            // The written pairs, as A and B indexes, feed the summary, the hint and the counts
            // against the truth.
            written.push_back({r, c.y - link.split});
        }
    }
    return written;
}

// Reads both lists, and with --truth their labels; EXIT_USAGE after a
// message when one cannot be read.
int readBoth(const CommandContext& context, const std::vector<std::string>& words, const PersonSettings& settings,
             PeopleLink* link, std::vector<uint32_t> truthOf[2]) {
    // runPersonLink has already checked that there are exactly three words.
    link->a.list.input = words[1];
    link->b.list.input = words[2];
    int status = readPersonList(context, settings.fieldsA, settings.with, &link->a);
    // B is read only when A was read without a problem.
    if (status == EXIT_DONE) status = readPersonList(context, settings.fieldsB, settings.with, &link->b);
    if (status != EXIT_DONE) return status;
    // Both lists share one pool of labels. The same label in A and in B therefore gets the same
    // index, and this is what countLinkPairs compares.
    StringPool labels;
    std::string problem;
    const std::string& truth = context.options.truth;
    if (!truth.empty() && (!readTruth(context, link->a.list, truth, &labels, &truthOf[0], &problem) ||
                           !readTruth(context, link->b.list, truth, &labels, &truthOf[1], &problem)))
        return context.usage(problem);
    return EXIT_DONE;
}

// The summary and, as the options ask, the weights, the counts against the
// truth and the report; EXIT_DONE, or EXIT_USAGE when the report cannot be
// written.
int finish(const CommandContext& context, const PeopleLink& link, const PersonSettings& settings,
           const RunPicture& picture, const std::vector<uint32_t> truthOf[2],
           const std::vector<std::pair<uint32_t, uint32_t>>& written, uint64_t aMatched, uint64_t warnings) {
    const Options& options = context.options;
    const PeopleMatch& match = link.match;
    // The summary reads like this example: "A: 100 records, 40 matched; B: 80 records; 500
    // candidate pairs, 45 pairs written".
    const std::string summary = "A: " + counted(link.split, "record", "records") + ", " + std::to_string(aMatched) +
                                " matched; B: " + counted(link.b.list.records.size(), "record", "records") + "; " +
                                counted(match.candidates, "candidate pair", "candidate pairs") + ", " +
                                counted(written.size(), "pair", "pairs") + " written";
    context.message(summary);
    hintAtCodes(context, settings, match.candidates, written.size());
    if (options.explain) {
        std::string text = weightsText(match.model, comparisonNames(settings.with));
        // The share of A records with a partner is added only when a partner was picked, that is,
        // with --best or --one-to-one.
        if (settings.engine.onePartner) text += "; share of A with a partner " + decimals(match.partners.share, 3);
        context.message(text);
    }
    // The truth is counted against the pairs actually written, after partners were picked.
    const PairCounts counts = options.truth.empty() ? PairCounts() : countLinkPairs(truthOf[0], truthOf[1], written);
    if (!options.truth.empty()) context.message(pairCountsText(counts));
    if (options.report.empty()) return EXIT_DONE;
    ReportRun run = reportRun(context, "link", settings, match, picture, summary, warnings);
    run.a = &link.a.list;
    run.b = &link.b.list;
    run.split = link.split;
    // Both truth columns go to the picture, with the split between A's records and B's.
    if (!options.truth.empty()) setTruth(&run, candidatesTrue(picture, truthOf[0], &truthOf[1], link.split), counts);
    return writeReportFile(context, run);
}

}  // namespace

int runPersonLink(CommandContext& context, const std::vector<std::string>& words) {
    // words[0] is the command word; the next two are A and B.
    if (words.size() != 3) return context.usage("link needs two files: ovrin link [options] FILE_A FILE_B");
    // Standard input can be read only once, so it can feed at most one side.
    if (words[1] == "-" && words[2] == "-") return context.usage("only one of the two files can be stdin (-)");
    PersonSettings settings;
    int status = readSettings(context, &settings);
    if (status != EXIT_DONE) return status;
    const Options& options = context.options;
    // Each A record is limited to one partner when --best or --one-to-one is given.
    settings.engine.onePartner = options.best || options.oneToOne;
    // The engine refits its m values only when no --with fields are given.
    settings.engine.refitM = settings.with.empty();
    StageTimes* times = settings.engine.times = options.timings ? &settings.times : nullptr;
    PersonMatcher matcher;
    status = openPersonMatcher(context, &matcher);
    matcher.setNicknames(settings.engine.nicknames);
    if (status != EXIT_DONE) return status;
    PeopleLink link;
    std::vector<uint32_t> truthOf[2];
    status = readBoth(context, words, settings, &link, truthOf);
    if (status != EXIT_DONE) return status;
    markStage(times, "read");
    prepareWithValues(context, {&link.a.columns, &link.b.columns}, &settings);
    markStage(times, "values");
    if (!matcher.add(link.a.columns, context.jobs()) || !matcher.add(link.b.columns, context.jobs())) return context.stopped(matcher.error());
    markStage(times, "words");
    MatchScope scope;
    scope.link = true;
    // The split is A's record count, kept both in the scope and in the link.
    scope.split = link.split = static_cast<uint32_t>(link.a.list.records.size());
    // The same file on both sides: no record is paired with itself.
    scope.sameFile = words[1] == words[2] && settings.fieldsA == settings.fieldsB;
    PeopleMatch& match = link.match;
    // Candidates are kept only when --report will draw a picture from them.
    settings.engine.keepCandidates = !options.report.empty();
    if (!matchPeople(matcher, scope, settings.engine, &match)) return context.stopped(matcher.error());
    const size_t bRecords = link.b.list.records.size();
    RunPicture picture;
    // The picture is drawn before pickPartners, which may change match.matched.
    if (!options.report.empty() && !pictureRun(matcher, match, settings.engine, PictureSettings(), &picture))
        return context.stopped(matcher.error());
    if (!options.report.empty()) markStage(times, "picture");
    // pickPartners narrows match.matched as --best and --one-to-one ask.
    pickPartners(match.model, link.split, bRecords, options.best, options.oneToOne, &match.matched);
    markStage(times, "partners");

    Warnings warnings(*context.console.err, "ovrin");
    reportProblems(link.a.list, warnings);
    reportProblems(link.b.list, warnings);
    // These columns match values[0] to values[4] in writePairs, in that order.
    std::vector<Column> columns = {{"line_a", true}, {"line_b", true}, {"score"}, {"weight"}};
    if (options.explain) columns.push_back({"explain"});
    Output out(*context.console.out);
    std::unique_ptr<RecordWriter> writer = makeWriter(out, writerSettings(context, columns, warnings));
    startPairWriter(*writer, link.a.list, link.b.list);
    uint64_t aMatched = 0;
    const std::vector<std::pair<uint32_t, uint32_t>> written =
        writePairs(context, link, settings, *writer, out, &aMatched);
    // The output is flushed before the summary, so a lost output ends the run without one.
    if (!out.flush()) return context.lostOutput(out);
    markStage(times, "write");
    warnings.finish();
    status = finish(context, link, settings, picture, truthOf, written, aMatched, warnings.count());
    if (status != EXIT_DONE) return status;
    reportTimings(context, settings);
    // Any warning gives EXIT_FAULTS, even though the pairs were written.
    return warnings.count() > 0 ? EXIT_FAULTS : EXIT_DONE;
}
