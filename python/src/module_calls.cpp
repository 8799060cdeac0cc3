/*
 * Runs one of the library's functions over columns of Python values for `_call_many`. On first use
 * the library is opened and its function table read, once for the process. `callMany` checks the
 * arguments, then works in chunks. For each chunk it encodes the columns' texts while holding the
 * GIL, makes the calls with the GIL released, and stores the answers in lists or NumPy arrays
 * through `Output`, with `TextCache` reusing the str of short answers that repeat. A library error
 * stops the run and is raised as `ovrin._errors.Error` once the GIL is back.
 */
#include "module_calls.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/library.h"
#include "module_text.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// The opened library and its function table, kept together so that both are made by a single
// initialisation.
struct Opened {
    Library library;
    std::vector<FunctionRow> table;
};

const Opened& opened() {
    // The lambda runs on the first call only. If it throws because the library fails to open, C++
    // leaves the static uninitialised, so the next call tries again.
    static const Opened* library = [] {
        auto* o = new Opened;
        std::string error;
        if (!openLibrary(nullptr, &o->library, &error)) throw std::runtime_error(error);
        o->table = readFunctionTable(o->library);
        return o;
    }();
    return *library;
}

// Rows handled between two looks for Ctrl-C: their texts, answers and
// objects in flat buffers, so that memory stays bounded whatever the input.
const size_t kChunkRows = 1 << 15;

// `Result` says how to read a call's outcome; `Shape` says which containers `Output` makes.
enum class Result { TEXT, INT, BOOL, TWO_TEXTS, TWO_INTS };
enum class Shape { LIST, ARRAY, MASKED };

// The texts come from the package's Python. Any other text throws `std::invalid_argument`, which
// pybind11 raises in Python as `ValueError`.
Result parseResult(const std::string& text) {
    if (text == "text") return Result::TEXT;
    if (text == "int") return Result::INT;
    if (text == "bool") return Result::BOOL;
    if (text == "two texts") return Result::TWO_TEXTS;
    if (text == "two ints") return Result::TWO_INTS;
    throw std::invalid_argument("unknown result kind " + text);
}

Shape parseShape(const std::string& text) {
    if (text == "list") return Shape::LIST;
    if (text == "array") return Shape::ARRAY;
    if (text == "masked") return Shape::MASKED;
    throw std::invalid_argument("unknown shape " + text);
}

// One argument of the calls: a column of values, one text for all rows,
// or an integer.
struct Argument {
    // `kind` chooses which fields are read: `items` and `stride` for `COLUMN`, `text` and
    // `textMissing` for `TEXT`, `integer` for `INTEGER`.
    enum Kind { COLUMN, TEXT, INTEGER } kind = INTEGER;
    std::string name;
    py::object keep;            // the column or the text, alive while read
    PyObject* const* items = nullptr;  // a column's values, `stride` apart
    Py_ssize_t stride = 1;
    int32_t integer = 0;
    std::vector<char> text;     // the one text's Windows-1252 form and NUL
    bool textMissing = false;   // the one text is None or NaN
    // Per chunk: the texts of a column, each with its NUL, and where each
    // row's starts (SIZE_MAX: missing, or without a form).
    std::vector<char> flat;
    // `at[r]` indexes `flat`: the texts "ab" and "cd" give `flat` "ab\0cd\0" and `at` {0, 3}.
    std::vector<size_t> at;
};

// Marks a row or an answer as missing in every `at` vector.
const size_t kNone = SIZE_MAX;

std::string typeName(PyObject* value) { return Py_TYPE(value)->tp_name; }

// The answers of a chunk: per row its first and second answer, text or
// integer, or missing.
struct Answers {
    // Index 0 holds the first answer, index 1 the second. `at[k][r]` indexes `text[k]`,
    // `value[k][r]` is the integer form, and `missing[r]` is set per row.
    std::vector<char> text[2];
    std::vector<size_t> at[2];  // kNone: missing
    std::vector<int32_t> value[2];
    std::vector<bool> missing;
    // Cleared for each chunk, so row r here is row `from + r` of the output.
    void clear() {
        for (int k = 0; k < 2; ++k) {
            text[k].clear();
            at[k].clear();
            value[k].clear();
        }
        missing.clear();
    }
};

// Codes repeat: a column of two million names has a few thousand Soundex
// codes. Each short answer's str is kept in a table of the last ones made,
// by its bytes, and given again where it comes again, so that most rows
// cost a reference, not a new object: Soundex over two million names went
// from 2.7 to 6.4 to 10 million names a second (bench/bench_module.py), most of
// the time having gone to making the strings and the memory they take.
class TextCache {
public:
    // Empty slots have key 0 and a null object. No real key is 0, because a key's low byte is the
    // length plus one.
    TextCache() {
        std::fill(std::begin(key_), std::end(key_), 0);
        std::fill(std::begin(object_), std::end(object_), nullptr);
    }
    ~TextCache() {
        for (PyObject* object : object_) Py_XDECREF(object);
    }
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // A new reference to the str of `size` Windows-1252 bytes at `text`.
    PyObject* text(const char* text, size_t size) {
        // Longer texts always get a new str.
        if (size > kLongest) return textObject(text, size);
        uint64_t key = size + 1;  // the length in the low byte: "" is not 0
        // For "A" (0x41) the key is 2 | 0x41 << 8 = 0x4102. The key holds the length and every
        // byte, so equal keys mean equal texts without comparing them.
        for (size_t i = 0; i < size; ++i) key |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * (i + 1));
        // Takes the top `kSlotBits` bits of the product, giving a slot from 0 to 8191. Each slot
        // holds one entry, and a new text replaces whatever was there.
        const size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
        if (key_[slot] == key) {
            Py_INCREF(object_[slot]);
            return object_[slot];
        }
        // On a miss, the slot's old str loses the cache's reference. The cache keeps one reference
        // to the new str and the caller receives another.
        PyObject* object = textObject(text, size);
        if (!object) return nullptr;
        Py_XDECREF(object_[slot]);
        Py_INCREF(object);
        object_[slot] = object;
        key_[slot] = key;
        return object;
    }

private:
    static const size_t kLongest = 7;  // bytes that fit a key beside the length
    static const int kSlotBits = 13;
    // 8192 slots, each pairing a key with an owned reference to its str.
    uint64_t key_[size_t{1} << kSlotBits];
    PyObject* object_[size_t{1} << kSlotBits];
};

// The containers the answers go into.
struct Output {
    Shape shape;
    Result result;
    py::object container[2];  // list, object array, or the values of "masked"
    py::array mask[2];
    // `items` point into the object arrays' data; they are valid while `container` holds those
    // arrays.
    PyObject** items[2] = {nullptr, nullptr};  // an object array's slots
    // `values` and `masks` are set only for the "masked" shape with integer or bool results.
    void* values[2] = {nullptr, nullptr};
    bool* masks[2] = {nullptr, nullptr};

    int count() const { return result == Result::TWO_TEXTS || result == Result::TWO_INTS ? 2 : 1; }
    bool texts() const { return result == Result::TEXT || result == Result::TWO_TEXTS; }

    void make(size_t n) {
        py::module_ numpy = py::module_::import("numpy");
        for (int k = 0; k < count(); ++k) {
            if (shape == Shape::LIST) {
                // `PyList_New` leaves the slots NULL. Filling them with None gives missing rows
                // their value, and gives `setObject` an old item to release.
                container[k] = py::reinterpret_steal<py::object>(PyList_New(static_cast<Py_ssize_t>(n)));
                if (!container[k]) throw py::error_already_set();
                for (size_t i = 0; i < n; ++i) {
                    Py_INCREF(Py_None);
                    PyList_SET_ITEM(container[k].ptr(), static_cast<Py_ssize_t>(i), Py_None);
                }
            } else if (shape == Shape::ARRAY || texts()) {
                // Texts have no mask of their own: None marks a missing one.
                container[k] = numpy.attr("empty")(n, "dtype"_a = "object");
                items[k] = static_cast<PyObject**>(py::array(container[k]).mutable_data());
            } else {
                // The values start at zero, so a missing row reads 0 or False; `take` sets its
                // mask entry to true.
                py::array v = numpy.attr("zeros")(n, "dtype"_a = result == Result::BOOL ? "bool" : "int32");
                py::array m = numpy.attr("zeros")(n, "dtype"_a = "bool");
                values[k] = v.mutable_data();
                masks[k] = static_cast<bool*>(m.mutable_data());
                container[k] = v;
                mask[k] = m;
            }
        }
    }

    // Takes over the caller's reference to `object` and releases whatever the slot held before.
    void setObject(int k, size_t row, PyObject* object) {
        if (shape == Shape::LIST) {
            PyObject* old = PyList_GET_ITEM(container[k].ptr(), static_cast<Py_ssize_t>(row));
            PyList_SET_ITEM(container[k].ptr(), static_cast<Py_ssize_t>(row), object);
            Py_XDECREF(old);
        } else {
            PyObject* old = items[k][row];
            items[k][row] = object;
            Py_XDECREF(old);
        }
    }

    // The answers of rows `from` on.
    void take(const Answers& answers, size_t from, TextCache& cache) {
        const size_t rows = answers.missing.size();
        for (int k = 0; k < count(); ++k)
            for (size_t r = 0; r < rows; ++r) {
                const size_t row = from + r;
                if (answers.missing[r]) {
                    if (masks[k]) masks[k][row] = true;
                    continue;  // None already
                }
                if (texts()) {
                    const char* t = answers.text[k].data() + answers.at[k][r];
                    // `strlen` stops at the NUL that each answer was given when stored.
                    PyObject* object = cache.text(t, std::strlen(t));
                    if (!object) throw py::error_already_set();
                    setObject(k, row, object);
                } else if (values[k]) {
                    // Any nonzero integer counts as True.
                    if (result == Result::BOOL) static_cast<bool*>(values[k])[row] = answers.value[k][r] != 0;
                    else static_cast<int32_t*>(values[k])[row] = answers.value[k][r];
                } else {
                    // Lists and object arrays of integers get a Python int or bool per row.
                    PyObject* object = result == Result::BOOL ? PyBool_FromLong(answers.value[k][r])
                                                              : PyLong_FromLong(answers.value[k][r]);
                    setObject(k, row, object);
                }
            }
    }

    py::object answer(int k) const {
        // The "masked" shape answers a (values, mask) pair; the other shapes answer the container
        // alone.
        if (masks[k]) return py::make_tuple(container[k], mask[k]);
        return container[k];
    }
};

// "1\t80" as 1 and 80; a missing part as 0.
void splitAtTab(const std::string& text, std::string* first, std::string* second) {
    // Without a TAB, the first part is the whole text and the second part is empty.
    const size_t tab = text.find('\t');
    *first = text.substr(0, tab);
    *second = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// `strtol` skips leading spaces, reads an optional sign and digits, and stops at the first other
// character. "101:  Invalid" gives 101; "" or "abc" gives 0.
int32_t leadingInteger(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

// Both accessors go through `opened()`, so whichever is called first opens the library.
const Library& moduleLibrary() { return opened().library; }
const std::vector<FunctionRow>& moduleTable() { return opened().table; }

const FunctionRow& functionRow(const std::string& tableName) {
    for (const FunctionRow& row : moduleTable())
        if (row.name == tableName) return row;
    // pybind11 raises this in Python as `RuntimeError`.
    throw std::runtime_error("the library has no function " + tableName);
}

// "101:  Invalid parameter" gives the number 101 and a colon at index 3. The spaces after the
// colon are skipped, leaving "Invalid parameter". Without a leading number, the whole text stays
// the message.
void raiseLibraryError(const std::string& text, int32_t flag) {
    // "101:  Invalid parameter ...": the number, then the message.
    const int32_t number = leadingInteger(text);
    std::string message = text;
    const size_t colon = text.find(':');
    if (number != 0 && colon != std::string::npos) {
        size_t start = colon + 1;
        while (start < text.size() && text[start] == ' ') ++start;
        message = text.substr(start);
    }
    // The message is Windows-1252 bytes and is decoded through `textObject`.
    PyObject* messageObject = textObject(message.data(), message.size());
    if (!messageObject) throw py::error_already_set();
    py::object error = py::module_::import("ovrin._errors").attr("Error")(number, py::reinterpret_steal<py::object>(messageObject), flag);
    // Makes the error instance, under its own class, the pending Python exception. Throwing
    // `error_already_set` then hands it to Python unchanged.
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
}

py::tuple callMany(const std::string& tableName, const std::string& label, const py::list& names,
                   const py::list& arguments, const std::string& resultText, const std::string& shapeText,
                   bool strict) {
    const FunctionRow& row = functionRow(tableName);
    Output output;
    output.result = parseResult(resultText);
    output.shape = parseShape(shapeText);
    // pybind11 raises `std::invalid_argument` as `ValueError`.
    if (arguments.size() != static_cast<size_t>(row.paramCount))
        throw std::invalid_argument(label + " takes " + std::to_string(row.paramCount) + " arguments");
    std::vector<Argument> args(arguments.size());
    // `n` starts at 1, so a call with no column (only strs and ints) runs a single row. The first
    // column sets `n`, and every later column must match it.
    size_t n = 1;
    bool anyColumn = false;
    for (size_t a = 0; a < args.size(); ++a) {
        Argument& arg = args[a];
        arg.name = py::str(names[a]);
        py::handle value = arguments[a];
        if (a < static_cast<size_t>(row.paramCount) && row.paramType(static_cast<int>(a)) == PARAM_INTEGER) {
            if (!PyLong_Check(value.ptr()))
                throw py::type_error(label + "() argument " + arg.name + " must be int, not " + typeName(value.ptr()));
            arg.kind = Argument::INTEGER;
            arg.integer = value.cast<int32_t>();
            continue;
        }
        if (PyList_Check(value.ptr())) {
            arg.kind = Argument::COLUMN;
            arg.keep = py::reinterpret_borrow<py::object>(value);
            // `items` point into the list's own item storage; `keep` holds the list alive while it
            // is read.
            arg.items = &PyList_GET_ITEM(value.ptr(), 0);
            arg.stride = 1;
            const size_t size = static_cast<size_t>(PyList_GET_SIZE(value.ptr()));
            if (anyColumn && size != n) throw py::value_error(label + "(): the columns are of different lengths");
            n = size;
            anyColumn = true;
            continue;
        }
        if (py::isinstance<py::array>(value)) {
            py::array column = py::reinterpret_borrow<py::array>(value);
            if (column.ndim() != 1 || column.dtype().kind() != 'O')
                throw py::type_error(label + "(): " + arg.name + " must be a one-dimensional array of objects");
            arg.kind = Argument::COLUMN;
            arg.keep = column;
            arg.items = static_cast<PyObject* const*>(column.data());
            // NumPy strides are in bytes. A view such as `a[::2]` has a 16-byte stride, which
            // gives a stride of 2 items.
            arg.stride = column.strides(0) / static_cast<Py_ssize_t>(sizeof(PyObject*));
            const size_t size = static_cast<size_t>(column.shape(0));
            if (anyColumn && size != n) throw py::value_error(label + "(): the columns are of different lengths");
            n = size;
            anyColumn = true;
            continue;
        }
        // One value for every row.
        arg.kind = Argument::TEXT;
        // Any value that is neither an integer parameter nor a column is read once, as one text
        // for every row.
        arg.keep = py::reinterpret_borrow<py::object>(value);
        EncodingProblem problem;
        switch (appendText(value.ptr(), &arg.text, &problem)) {
        case TextKind::TEXT: break;
        case TextKind::MISSING: arg.textMissing = true; break;
        case TextKind::NO_FORM:
            throw py::value_error(label + "() argument " + arg.name + ": " + noFormText(value.ptr(), problem));
        case TextKind::NOT_TEXT:
            throw py::type_error(label + "() argument " + arg.name + " must be str or None, not " +
                                 typeName(value.ptr()));
        }
    }
    // The containers are made before any call, so `take` writes each chunk's rows in place.
    output.make(n);

    // Counts rows that have no Windows-1252 form, across all chunks; `firstProblem` keeps only the
    // first row's message.
    uint64_t unencodable = 0;
    std::string firstProblem;
    const Library& library = moduleLibrary();
    Answers answers;
    // On the heap, because the cache's two tables take 2 x 8192 x 8 bytes, 128 KiB.
    auto cache = std::make_unique<TextCache>();
    std::vector<HostValue> values(args.size());
    std::vector<std::vector<char>> copies(args.size());
    CallOutcome outcome;
    std::string errorText, first, second;
    int32_t errorFlag = 0;
    // For n = 70000, the chunks start at 0, 32768 and 65536, with 32768, 32768 and 4464 rows.
    for (size_t from = 0; from < n; from += kChunkRows) {
        const size_t rows = std::min(kChunkRows, n - from);
        // The texts of the chunk, with the GIL.
        for (Argument& arg : args) {
            if (arg.kind != Argument::COLUMN) continue;
            arg.flat.clear();
            // Every row starts as `kNone` and only an encoded text sets its start. Missing and
            // unencodable rows therefore stay `kNone` and are treated as missing in the calls.
            arg.at.assign(rows, kNone);
            for (size_t r = 0; r < rows; ++r) {
                PyObject* value = arg.items[(from + r) * arg.stride];
                const size_t start = arg.flat.size();
                EncodingProblem problem;
                switch (appendText(value, &arg.flat, &problem)) {
                case TextKind::TEXT: arg.at[r] = start; break;
                case TextKind::MISSING: break;
                case TextKind::NO_FORM:
                    if (strict)
                        throw py::value_error(label + "() argument " + arg.name + ": " + noFormText(value, problem));
                    // The post-increment takes the message only when the count was 0.
                    if (unencodable++ == 0)
                        firstProblem = arg.name + "[" + std::to_string(from + r) + "]: " + noFormText(value, problem);
                    break;
                case TextKind::NOT_TEXT:
                    throw py::type_error(label + "(): " + arg.name + "[" + std::to_string(from + r) + "] is " +
                                         typeName(value) + ", not str or None (convert the column with str first)");
                }
            }
        }
        // The calls, without the GIL: the library works on copies of its own.
        answers.clear();
        {
            py::gil_scoped_release release;
            // The loop ends at the first row the library answers with an error; later rows of the
            // chunk are not called.
            for (size_t r = 0; r < rows && errorText.empty(); ++r) {
                bool missing = false;
                for (size_t a = 0; a < args.size(); ++a) {
                    Argument& arg = args[a];
                    HostValue& v = values[a];
                    // Reset for each row, so no field of the previous row's value carries over.
                    v = HostValue();
                    if (arg.kind == Argument::INTEGER) {
                        v.type = TYPE_INTEGER;
                        v.intValue = arg.integer;
                        continue;
                    }
                    v.type = TYPE_STRING;
                    if (arg.kind == Argument::TEXT) {
                        // The library may rewrite its argument: a fresh copy each call.
                        missing = missing || arg.textMissing;
                        copies[a] = arg.text;
                        v.stringValue = copies[a].data();
                    } else if (arg.at[r] == kNone) {
                        missing = true;
                    } else {
                        v.stringValue = arg.flat.data() + arg.at[r];  // read once, by this call
                    }
                }
                // Each row adds one entry to `missing`, `at` and `value`, even a missing row, so
                // row r of `answers` stays aligned with row `from + r` of the output.
                answers.missing.push_back(missing);
                for (int k = 0; k < 2; ++k) {
                    answers.at[k].push_back(kNone);
                    answers.value[k].push_back(0);
                }
                if (missing) continue;
                callFunction(library, row.id, values.data(), static_cast<int32_t>(values.size()), &outcome);
                // An undelivered outcome or a nonzero flag is an error.
                if (!outcome.delivered || outcome.flag != 0) {
                    errorText = outcome.delivered ? outcome.text
                                                  : "the library gave no result (" + std::to_string(outcome.answer) + ")";
                    errorFlag = outcome.flag;
                    break;
                }
                switch (output.result) {
                case Result::TEXT:
                    // The start is recorded before the bytes are appended, so it points at this
                    // answer's first byte.
                    answers.at[0].back() = answers.text[0].size();
                    answers.text[0].insert(answers.text[0].end(), outcome.text.begin(), outcome.text.end());
                    answers.text[0].push_back('\0');
                    break;
                case Result::INT:
                case Result::BOOL:
                    // An integer outcome is taken as it is; a text outcome gives its leading
                    // integer.
                    answers.value[0].back() = outcome.type == TYPE_INTEGER ? outcome.intValue : leadingInteger(outcome.text);
                    break;
                case Result::TWO_TEXTS:
                case Result::TWO_INTS:
                    if (outcome.type != TYPE_STRING) {
                        // Guth below mode 3 answers one integer: the same in both.
                        answers.value[0].back() = answers.value[1].back() = outcome.intValue;
                        break;
                    }
                    // "1\t80" gives the texts "1" and "80" and the integers 1 and 80.
                    splitAtTab(outcome.text, &first, &second);
                    for (int k = 0; k < 2; ++k) {
                        const std::string& part = k == 0 ? first : second;
                        answers.at[k].back() = answers.text[k].size();
                        answers.text[k].insert(answers.text[k].end(), part.begin(), part.end());
                        answers.text[k].push_back('\0');
                        answers.value[k].back() = leadingInteger(part);
                    }
                    break;
                }
            }
        }
        // The error is raised after the GIL is back, before the failed chunk's answers are stored.
        if (!errorText.empty()) raiseLibraryError(errorText, errorFlag);
        output.take(answers, from, *cache);
        // `PyErr_CheckSignals` runs Python's signal handlers; a Ctrl-C raises `KeyboardInterrupt`
        // here, between chunks.
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
    py::object results = output.count() == 2 ? py::object(py::make_tuple(output.answer(0), output.answer(1)))
                                             : output.answer(0);
    // Returns the results, the unencodable count and the first unencodable message.
    return py::make_tuple(results, unencodable, firstProblem);
}
