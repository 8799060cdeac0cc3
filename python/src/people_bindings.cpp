/*
 * Runs people matching for the Python package. matchPeopleColumns first reads the handed-over
 * columns into UTF-8 strings while it holds the GIL. A worker thread then runs without the GIL: it
 * turns each field into the matching's Windows-1252 text, builds each list's name and --with
 * columns, adds them to the matcher and runs matchPeople. It then groups the records of one list,
 * or picks partners between two lists. A Run holds everything the worker makes, and a shared stop
 * flag lets the waiting thread pass on Ctrl-C. The results go back as a dict of numpy arrays and
 * lists, shaped by the "want" option, and two more bindings count found pairs against truth
 * labels.
 */
#include "people_bindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cli/nickname_tables.h"
#include "matching/engine.h"
#include "module_calls.h"
#include "records/latin_spelling.h"
#include "records/threads.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// A field's text as the matching takes it, from UTF-8: its Windows-1252
// form with the letters the matching spells differently spelled (Strauß
// is Strauss), or, with a character the code page lacks, spelled in Latin
// letters (Łukasz is Lukasz): as the command's reader gives it. False with
// `problem` set when nothing of it can be compared.
bool matchingText(LatinSpeller& speller, const std::string& utf8, std::string* out, EncodingProblem* problem) {
    // Windows-1252 takes one byte per character and UTF-8 takes at least one, so the UTF-8 size
    // plus one byte is room enough for the converted text.
    out->resize(utf8.size() + 1);
    const size_t length = utf8ToCp1252(utf8.data(), utf8.size(), &(*out)[0], problem);
    // Equal lengths mean every character took one byte in both encodings. "Anna" gives 4 and 4 and
    // returns here, while "Strauß" gives 7 UTF-8 bytes and 6 converted bytes and goes on.
    if (length == utf8.size()) {
        out->resize(length);  // ASCII: needs no spelling
        return true;
    }
    std::string spelled;
    // A length of SIZE_MAX is a failed conversion with `problem` set. Any other length is good
    // text, which is respelled only when it holds letters the matching spells differently.
    if (length != SIZE_MAX) {
        out->resize(length);
        if (!hasLettersToRespell(out->data(), length)) return true;
        respellLetters(out->data(), length, &spelled);
    } else if (problem->kind != EncodingProblem::UNENCODABLE ||
               !speller.spell(utf8.data(), utf8.size(), &spelled, problem)) {
        // Only a character missing from the code page is worth spelling in Latin letters. Any
        // other problem, or a spelling that fails, leaves the field with no comparable text.
        return false;
    }
    *out = spelled;
    return true;
}

// A column's values as UTF-8, read with the GIL: per row its text, and
// whether it has one (empty text is none).
struct TextColumn {
    std::vector<std::string> texts;
    // False for None rows and for empty strings, so both count as missing later on.
    std::vector<bool> present;
};

// Takes any Python sequence. None rows stay absent, and any value that is not a str raises
// TypeError naming the column and row, e.g. "column surname: row 3 is int, not str".
TextColumn readColumn(const py::handle& column, const std::string& name) {
    py::sequence values = py::reinterpret_borrow<py::sequence>(column);
    TextColumn out;
    const size_t n = py::len(values);
    out.texts.resize(n);
    out.present.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
        py::object value = values[i];
        if (value.is_none()) continue;
        if (!PyUnicode_Check(value.ptr()))
            throw py::type_error("column " + name + ": row " + std::to_string(i) + " is " +
                                 Py_TYPE(value.ptr())->tp_name + ", not str");
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
        if (!utf8) {
            // A lone surrogate: no text to compare, as invalid UTF-8 is none.
            PyErr_Clear();
            // The row counts as present with this one byte as its text, so it reaches matchingText
            // as invalid UTF-8 and is counted as a problem there rather than passed over.
            out.texts[i] = "\xff";
            out.present[i] = true;
            continue;
        }
        out.texts[i].assign(utf8, static_cast<size_t>(size));
        // An empty str is read but marked absent.
        out.present[i] = size > 0;
    }
    return out;
}

// One list: its name columns and --with columns, read with the GIL.
struct ListTexts {
    std::vector<TextColumn> names, values;
    std::vector<std::string> nameFields, valueFields;
    size_t rows = 0;
};

// Entry f of `names` goes with entry f of `nameFields`, and likewise for the values and their
// fields. Each column is read in turn, and a mismatch in length raises ValueError after all are
// read.
ListTexts readList(const py::list& names, const py::list& nameFields, const py::list& values,
                   const py::list& valueFields) {
    ListTexts list;
    for (size_t f = 0; f < names.size(); ++f) {
        list.nameFields.push_back(py::str(nameFields[f]));
        list.names.push_back(readColumn(names[f], list.nameFields.back()));
    }
    for (size_t f = 0; f < values.size(); ++f) {
        list.valueFields.push_back(py::str(valueFields[f]));
        list.values.push_back(readColumn(values[f], list.valueFields.back()));
    }
    // With no name columns the list has zero rows, so any non-empty --with column then fails the
    // length check.
    list.rows = list.names.empty() ? 0 : list.names[0].texts.size();
    for (const auto* group : {&list.names, &list.values})
        for (const TextColumn& column : *group)
            if (column.texts.size() != list.rows) throw py::value_error("the columns are of different lengths");
    return list;
}

// What could not be read: a count and the first, as the command warns.
struct Problems {
    uint64_t count = 0;
    std::string first;
    void note(size_t row, const std::string& field, const EncodingProblem& problem) {
        // Only the first note fills `first`, e.g. "row 5, city: ...; it counts as missing". Every
        // later note only adds to the count.
        if (count++ == 0)
            first = "row " + std::to_string(row) + ", " + field + ": " + describeProblem(problem) + "; it counts as missing";
    }
};

// The columns the matching takes, from a list's texts: per record its name
// from the texts of its name fields and its --with values as written,
// trimmed. No GIL needed.
void buildColumns(const ListTexts& list, PeopleColumns* columns, uint64_t* withoutName, Problems* problems) {
    // One speller, one `texts` vector and one `spelled` buffer serve every row. Each name field is
    // cleared before its row is read, so a failed or absent field is an empty text for personName.
    LatinSpeller speller;
    std::vector<std::string> texts(list.names.size());
    std::string spelled;
    for (size_t r = 0; r < list.rows; ++r) {
        for (size_t f = 0; f < list.names.size(); ++f) {
            texts[f].clear();
            if (!list.names[f].present[r]) continue;
            EncodingProblem problem;
            if (matchingText(speller, list.names[f].texts[r], &spelled, &problem)) texts[f] = spelled;
            else problems->note(r, list.nameFields[f], problem);
        }
        columns->names.push_back(personName(texts));
        // A record whose name fields give an empty name is counted here but still keeps its place,
        // so record positions stay row positions.
        if (columns->names.back().empty()) ++*withoutName;
        std::vector<std::string> values;
        for (size_t f = 0; f < list.values.size(); ++f) {
            std::string value;
            EncodingProblem problem;
            if (list.values[f].present[r]) {
                if (matchingText(speller, list.values[f].texts[r], &spelled, &problem)) value = spelled;
                else problems->note(r, list.valueFields[f], problem);
            }
            // Only spaces and tabs are trimmed. For "  ab " first is 2 and last is 3, giving
            // substr(2, 2) = "ab", and an all-blank or failed value becomes empty.
            const size_t first = value.find_first_not_of(" \t"), last = value.find_last_not_of(" \t");
            values.push_back(first == std::string::npos ? std::string() : value.substr(first, last - first + 1));
        }
        columns->values.push_back(std::move(values));
    }
}

// Hands table names to findMatchFunctions unchanged.
std::string showName(const std::string& tableName) { return tableName; }

// The options of a run as the package hands them over.
struct RunOptions {
    double threshold = 0.5;
    // Replaced by usableCores() when the settings are made.
    unsigned jobs = 0;  // 0: every usable core
    // Only "builtin" and "text" set a table in the settings, and any other value leaves the
    // settings' own.
    std::string nicknames = "builtin";  // "builtin", "none" or "text"
    std::string nicknameText;
    bool best = false, oneToOne = false, sameList = false, explain = false;
    std::string want = "groups";  // "groups", "pairs" (of a group run) or "link"
};

// The outcome of the engine, made without the GIL.
struct Run {
    PeopleColumns a, b;
    // Index 0 counts the first list and index 1 the second, which stays 0 unless the run links two
    // lists.
    uint64_t withoutName[2] = {0, 0};
    Problems problems;
    std::vector<ValueColumn> withColumns;
    PeopleSettings settings;
    NicknameTable nicknameFile;
    PersonMatcher matcher;
    PeopleMatch match;
    PeopleGroups groups;
    bool link = false;
    // The row count of the first list. In a link run the second list's records are numbered after
    // it, and in a group run it stays 0.
    uint32_t split = 0;
    // Set false by the worker, with `error` from the matcher, when adding records or matching
    // fails.
    bool ok = true;
    std::string error;
};

// Runs `work` on a thread of its own while this one, holding the GIL
// between waits, looks for Ctrl-C; on one, raises `stop` and waits for the
// work to give up, then lets the KeyboardInterrupt out.
void runInterruptibly(const std::function<void()>& work, std::atomic<bool>* stop) {
    // The loop below only stops once the work has ended, so the work must watch `stop` to give up
    // early. An exception thrown by the work is kept and rethrown here after the join.
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
    std::thread thread([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // `done` is set under the lock so the waiter's predicate cannot miss it between its check
        // and its wait.
        std::lock_guard<std::mutex> hold(lock);
        done = true;
        ended.notify_all();
    });
    bool interrupted = false;
    for (;;) {
        {
            py::gil_scoped_release release;
            std::unique_lock<std::mutex> hold(lock);
            // The 50 ms wait bounds how long a Ctrl-C goes unseen. The GIL is released only for
            // this wait and taken back to check signals.
            if (ended.wait_for(hold, std::chrono::milliseconds(50), [&] { return done; })) break;
        }
        // PyErr_CheckSignals runs Python's handlers with the GIL held, and a nonzero result leaves
        // the KeyboardInterrupt set for the throw below. `stop` is raised only once.
        if (!interrupted && PyErr_CheckSignals() != 0) {
            interrupted = true;
            stop->store(true);
        }
    }
    {
        py::gil_scoped_release release;
        // The GIL stays released while joining, as the work runs without it.
        thread.join();
    }
    // A pending interrupt takes precedence over a failure of the work.
    if (interrupted) throw py::error_already_set();
    if (failure) std::rethrow_exception(failure);
}

py::dict columnFacts(const ValueColumn& column) {
    return py::dict("name"_a = column.name, "kind"_a = kindName(column.kind), "guessed"_a = column.guessed,
                    "month_first"_a = column.order == DateOrder::MONTH_FIRST, "order_guessed"_a = column.orderGuessed,
                    "year_last"_a = column.yearLast, "present"_a = column.present, "unfit"_a = column.unfit,
                    "first_unfit"_a = column.firstUnfit, "repeats"_a = column.repeats);
}

// A pair's columns: the records (positions in their lists), its score and
// weight, each comparison's level and weight, and its explanation.
py::dict pairColumns(const Run& run, const std::vector<Candidate>& pairs, const std::vector<double>& scores,
                     const std::vector<uint32_t>* groupOf, bool explain) {
    // Each output column has one entry per pair, in the order of `pairs`.
    const FsModel& model = run.match.model;
    const size_t n = pairs.size();
    // The comparison names come from the names of the --with columns.
    const std::vector<std::string> names = comparisonNames([&] {
        std::vector<std::string> with;
        for (const ValueColumn& column : run.withColumns) with.push_back(column.name);
        return with;
    }());
    py::array_t<int64_t> x(n), y(n);
    py::array_t<double> score(n), weight(n);
    py::array_t<bool> crosswise(n);
    // Every comparison has its columns, also when no pair has any.
    const int comparisons = static_cast<int>(names.size());
    std::vector<py::list> levels(comparisons);
    std::vector<py::array_t<double>> weights;
    for (int c = 0; c < comparisons; ++c) weights.emplace_back(n);
    py::list explanations;
    // Empty, and left out of the result, when no group numbers are given.
    py::array_t<int32_t> group(groupOf ? n : 0);
    for (size_t i = 0; i < n; ++i) {
        const Candidate& pair = pairs[i];
        x.mutable_at(i) = pair.x;
        // A link run numbers the second list's records after the first, so subtracting `split`
        // gives a position in the second list: with split 1000, y 1003 becomes 3. In a group run
        // split is 0.
        y.mutable_at(i) = pair.y - run.split;
        score.mutable_at(i) = scores[i];
        weight.mutable_at(i) = pairWeight(model, pair);
        crosswise.mutable_at(i) = pair.crosswise;
        for (int c = 0; c < comparisons; ++c) {
            const Level l = levelAt(pair.pattern, c);
            // A missing level weighs 0. Name comparisons take the model's name weight for the
            // pair's holder, while --with comparisons take the level's weight, plus the value's
            // rarity when it agrees exactly.
            const double w = l == MISSING ? 0
                             : c < kNameComparisons ? model.nameWeight(c, l, pair.holders[c])
                                                    : model.weight(c, l) +
                                                          (l == EXACT ? pair.rarityOf(c - kNameComparisons) : 0);
            levels[c].append(levelName(l));
            weights[c].mutable_at(i) = w;
        }
        if (groupOf) {
            const uint32_t g = (*groupOf)[pair.x];
            // Both records of the pair must share a nonzero group: 4 and 4 give 4, while 4 and 7,
            // or either being 0, give 0.
            group.mutable_at(i) = g && g == (*groupOf)[pair.y] ? static_cast<int32_t>(g) : 0;
        }
        if (explain) explanations.append(explainPair(model, pair, names));
    }
    py::dict out("x"_a = x, "y"_a = y, "score"_a = score, "weight"_a = weight, "crosswise"_a = crosswise);
    py::list comparisonLevels, comparisonWeights;
    for (int c = 0; c < comparisons; ++c) {
        comparisonLevels.append(levels[c]);
        comparisonWeights.append(weights[c]);
    }
    out["comparisons"] = names;
    out["levels"] = comparisonLevels;
    out["weights"] = comparisonWeights;
    if (groupOf) out["group"] = group;
    if (explain) out["explain"] = explanations;
    return out;
}

// Per record its group, the group's score and with `explain` the words of
// its weakest pair, as group writes them; `labels` name the rows.
py::dict groupColumns(const Run& run, bool explain, const py::list& labels) {
    // Groups are numbered from 1 to count, and 0 means a record in no group.
    const size_t n = run.groups.groupOf.size();
    const FsModel& model = run.match.model;
    std::vector<std::string> with;
    for (const ValueColumn& column : run.withColumns) with.push_back(column.name);
    const std::vector<std::string> names = comparisonNames(with);
    // Slot 0 is never filled, so a group number indexes the vectors directly.
    std::vector<double> groupScore(run.groups.count + 1, NAN);
    std::vector<std::string> groupText(explain ? run.groups.count + 1 : 0);
    for (uint32_t g = 1; g <= run.groups.count; ++g) {
        const Candidate* weakest = run.groups.weakest[g];
        // A group's score is the probability of its weakest pair's weight. A group with no weakest
        // pair scores 1.0 and is explained as copies of one record.
        groupScore[g] = weakest ? model.probability(pairWeight(model, *weakest)) : 1.0;
        if (!explain) continue;
        groupText[g] = weakest ? "weakest pair: rows " + std::string(py::str(labels[weakest->x])) + " and " +
                                     std::string(py::str(labels[weakest->y])) + ": " + explainPair(model, *weakest, names)
                               : "copies of one record";
    }
    py::array_t<int32_t> group(n);
    py::array_t<double> score(n);
    py::list explanations;
    for (size_t r = 0; r < n; ++r) {
        const uint32_t g = run.groups.groupOf[r];
        group.mutable_at(r) = static_cast<int32_t>(g);
        // Records outside any group get NaN, and None as their explanation.
        score.mutable_at(r) = g ? groupScore[g] : NAN;
        if (explain) explanations.append(g ? py::object(py::str(groupText[g])) : py::object(py::none()));
    }
    py::dict out("group"_a = group, "score"_a = score);
    if (explain) out["explain"] = explanations;
    return out;
}

py::dict matchPeopleColumns(const py::list& namesA, const py::list& valuesA, const py::object& namesB,
                            const py::object& valuesB, const py::list& nameFieldsA, const py::list& nameFieldsB,
                            const py::list& withFields, const py::dict& options, const py::list& labels) {
    // Every key of `options` must be present, as each is read with a cast.
    RunOptions o;
    o.threshold = options["threshold"].cast<double>();
    o.jobs = options["jobs"].cast<unsigned>();
    o.nicknames = options["nicknames"].cast<std::string>();
    o.nicknameText = options["nickname_text"].cast<std::string>();
    o.best = options["best"].cast<bool>();
    o.oneToOne = options["one_to_one"].cast<bool>();
    o.sameList = options["same_list"].cast<bool>();
    o.explain = options["explain"].cast<bool>();
    o.want = options["want"].cast<std::string>();

    auto run = std::make_unique<Run>();
    // A run links two lists exactly when names_b is not None, and otherwise groups the records of
    // one list.
    run->link = !namesB.is_none();
    for (const auto& field : withFields) {
        ValueColumn column;
        splitWithField(py::str(field), &column.name, &column.kind);
        run->withColumns.push_back(column);
    }
    // Name comparisons use kNameComparisons of the kMaxComparisons slots, and the --with fields
    // may fill only the rest.
    if (run->withColumns.size() + kNameComparisons > static_cast<size_t>(kMaxComparisons))
        throw py::value_error("with_ takes " + std::to_string(kMaxComparisons - kNameComparisons) + " fields at most");
    // Written as a negated range so a NaN threshold fails too, as every comparison with NaN is
    // false.
    if (!(o.threshold >= 0 && o.threshold <= 1))
        throw py::value_error("threshold takes a probability from 0 to 1");
    PeopleSettings& settings = run->settings;
    settings.threshold = o.threshold;
    settings.jobs = o.jobs ? o.jobs : usableCores();
    if (o.nicknames == "builtin") {
        settings.nicknames = &shippedNicknames();
    } else if (o.nicknames == "text") {
        std::string problem;
        if (!loadNicknameText(o.nicknameText, false, &run->nicknameFile, &problem))
            throw py::value_error("the nickname table: " + problem);
        settings.nicknames = &run->nicknameFile;
    }
    if (run->link) {
        // Partner limits and refitting the model apply only to link runs. Refitting is chosen only
        // when there are no --with columns.
        settings.onePartner = o.best || o.oneToOne;
        settings.refitM = run->withColumns.empty();
    }
    MatchFunctions functions;
    std::string problem;
    if (!findMatchFunctions(moduleTable(), KeyKind::DMETAPHONE, showName, &functions, &problem))
        throw std::runtime_error(problem);
    run->matcher.open(moduleLibrary(), functions);
    run->matcher.setNicknames(settings.nicknames);

    // The Python columns are read here, with the GIL, before the worker runs without it.
    const ListTexts textsA = readList(namesA, nameFieldsA, valuesA, withFields);
    ListTexts textsB;
    if (run->link) textsB = readList(namesB.cast<py::list>(), nameFieldsB, valuesB.cast<py::list>(), withFields);

    std::atomic<bool> stop(false);
    settings.stop = &stop;
    // The lambda captures `r` by reference, and the Run outlives the work because runInterruptibly
    // joins its thread before returning.
    Run& r = *run;
    runInterruptibly([&] {
        buildColumns(textsA, &r.a, &r.withoutName[0], &r.problems);
        if (r.link) buildColumns(textsB, &r.b, &r.withoutName[1], &r.problems);
        std::vector<PeopleColumns*> lists{&r.a};
        if (r.link) lists.push_back(&r.b);
        prepareValues(lists, &r.withColumns);
        if (!r.matcher.add(r.a) || (r.link && !r.matcher.add(r.b))) {
            r.ok = false;
            r.error = r.matcher.error();
            return;
        }
        MatchScope scope;
        if (r.link) {
            scope.link = true;
            // The second list's records are numbered from the first list's row count on.
            scope.split = r.split = static_cast<uint32_t>(textsA.rows);
            scope.sameFile = o.sameList;
        }
        if (!matchPeople(r.matcher, scope, r.settings, &r.match)) {
            r.ok = false;
            r.error = r.matcher.error();
            return;
        }
        // A link run picks partners and leaves `groups` empty, while a group run builds groups
        // from the matched pairs.
        if (r.link)
            pickPartners(r.match.model, r.split, textsB.rows, o.best, o.oneToOne, &r.match.matched);
        else
            r.groups = groupPeople(textsA.rows, r.match.matched, r.match.model, r.matcher.copies());
    }, &stop);
    // Failures of the library are raised only after the worker has ended and the GIL is held
    // again.
    if (!r.ok) throw std::runtime_error("the library answered an error: " + r.error);

    std::vector<std::string> with;
    py::list kinds;
    for (const ValueColumn& column : r.withColumns) {
        with.push_back(column.name);
        kinds.append(columnFacts(column));
    }
    py::dict out;
    out["candidates"] = r.match.candidates;
    out["matched"] = r.match.matched.size();
    out["weights_text"] = weightsText(r.match.model, comparisonNames(with));
    out["prior"] = r.match.model.share;
    out["with"] = kinds;
    out["without_name"] = py::make_tuple(r.withoutName[0], r.withoutName[1]);
    out["problems"] = r.problems.count;
    out["first_problem"] = r.problems.first;
    out["jobs"] = settings.jobs;
    // The share of records given a partner is reported only when partners are limited.
    if (r.link && settings.onePartner) out["partner_share"] = r.match.partners.share;
    // "groups" gives per-record columns, "pairs" gives the matched pairs with their group numbers,
    // and anything else gives the pairs of a link run.
    if (o.want == "groups") {
        out["groups"] = groupColumns(r, o.explain, labels);
        out["group_count"] = r.groups.count;
    } else if (o.want == "pairs") {
        // As group --pairs writes them: by the first record, each
        // record's heaviest pairs first.
        std::vector<Candidate> pairs = r.match.matched;
        const FsModel& model = r.match.model;
        // Being stable, the sort keeps the matched order among pairs of equal first record and
        // equal weight.
        std::stable_sort(pairs.begin(), pairs.end(), [&](const Candidate& x, const Candidate& y) {
            if (x.x != y.x) return x.x < y.x;
            return pairWeight(model, x) > pairWeight(model, y);
        });
        std::vector<double> scores;
        for (const Candidate& pair : pairs) scores.push_back(model.probability(pairWeight(model, pair)));
        out["pairs"] = pairColumns(r, pairs, scores, &r.groups.groupOf, o.explain);
        out["group_count"] = r.groups.count;
    } else {
        std::vector<double> scores;
        // Link scores come from matchScore, which takes the run's settings, rather than straight
        // from the pair's weight.
        for (const Candidate& pair : r.match.matched) scores.push_back(matchScore(r.match, settings, pair));
        out["pairs"] = pairColumns(r, r.match.matched, scores, nullptr, o.explain);
    }
    return out;
}

std::vector<uint32_t> labelsOf(const py::array_t<int64_t>& codes) {
    std::vector<uint32_t> out(static_cast<size_t>(codes.size()));
    // A negative code marks a record with no truth label and becomes kNoTruth.
    for (size_t i = 0; i < out.size(); ++i) out[i] = codes.at(i) < 0 ? kNoTruth : static_cast<uint32_t>(codes.at(i));
    return out;
}

py::dict countsDict(const PairCounts& counts) {
    return py::dict("found"_a = counts.found, "correct"_a = counts.correct, "truth"_a = counts.truth,
                    "precision"_a = counts.precision(), "recall"_a = counts.recall(), "f1"_a = counts.f1());
}

}  // namespace

void addPeopleBindings(py::module_& module) {
    module.def("_match_people", &matchPeopleColumns, "names_a"_a, "values_a"_a, "names_b"_a, "values_b"_a,
               "name_fields_a"_a, "name_fields_b"_a, "with_fields"_a, "options"_a, "labels"_a);
    module.def("_count_group_pairs", [](const py::array_t<int64_t>& groups, const py::array_t<int64_t>& truth) {
        std::vector<uint32_t> groupOf(static_cast<size_t>(groups.size()));
        // Group numbers of 0 or below become 0, meaning no group.
        for (size_t i = 0; i < groupOf.size(); ++i) groupOf[i] = groups.at(i) > 0 ? static_cast<uint32_t>(groups.at(i)) : 0;
        return countsDict(countGroupPairs(groupOf, labelsOf(truth)));
    });
    module.def("_count_link_pairs", [](const py::array_t<int64_t>& truthA, const py::array_t<int64_t>& truthB,
                                       const py::array_t<int64_t>& x, const py::array_t<int64_t>& y) {
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        for (py::ssize_t i = 0; i < x.size(); ++i)
            pairs.emplace_back(static_cast<uint32_t>(x.at(i)), static_cast<uint32_t>(y.at(i)));
        return countsDict(countLinkPairs(labelsOf(truthA), labelsOf(truthB), pairs));
    });
}
