/*
 * Converts between Python values and the library's NUL-terminated Windows-1252 texts. `appendText`
 * sorts a value into text, missing, no form or another type, and appends a text's bytes.
 * `noFormText` turns a failed conversion into a message, and `textObject` makes a str from bytes.
 * The markers set by `setMissingValues` serve every later `isMissing` call.
 */
#include "module_text.h"

#include <cmath>
#include <cstring>

namespace {

std::vector<PyObject*> missingValues;

}  // namespace

void setMissingValues(const std::vector<PyObject*>& values) {
    // Each marker gets a reference so that its identity, compared by pointer in `isMissing`, stays
    // valid.
    for (PyObject* value : values) Py_INCREF(value);  // kept for the life of the process
    missingValues = values;
}

bool isMissing(PyObject* value) {
    if (value == Py_None) return true;
    // A float counts as missing only when it is NaN; no float is compared with the markers.
    if (PyFloat_Check(value)) return std::isnan(PyFloat_AS_DOUBLE(value));
    for (PyObject* missing : missingValues)
        if (value == missing) return true;
    return false;
}

TextKind appendText(PyObject* value, std::vector<char>* out, EncodingProblem* problem) {
    if (!PyUnicode_Check(value)) return isMissing(value) ? TextKind::MISSING : TextKind::NOT_TEXT;
    // `at` marks where this value's bytes begin, so a failure can trim back to it.
    const size_t at = out->size();
    if (PyUnicode_IS_COMPACT_ASCII(value)) {
        // Most names: their bytes are their Windows-1252 form, but a NUL,
        // which the library would read as the end of the name.
        const size_t size = static_cast<size_t>(PyUnicode_GET_LENGTH(value));
        const char* text = static_cast<const char*>(PyUnicode_DATA(value));
        if (std::memchr(text, '\0', size)) {
            problem->kind = EncodingProblem::NUL_BYTE;
            problem->offset = static_cast<const char*>(std::memchr(text, '\0', size)) - text;
            return TextKind::NO_FORM;
        }
        out->resize(at + size + 1);
        std::memcpy(out->data() + at, text, size);
        (*out)[at + size] = '\0';
        return TextKind::TEXT;
    }
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(value, &size);
    if (!utf8) {
        // A lone surrogate has no UTF-8 form: invalid text to the library.
        PyErr_Clear();
        problem->kind = EncodingProblem::INVALID_UTF8;
        return TextKind::NO_FORM;
    }
    out->resize(at + static_cast<size_t>(size) + 1);
    const size_t length = utf8ToCp1252(utf8, static_cast<size_t>(size), out->data() + at, problem);
    // `SIZE_MAX` means no form. Trimming to `at` drops any partial bytes, leaving only the earlier
    // texts.
    if (length == SIZE_MAX) {
        out->resize(at);
        return TextKind::NO_FORM;
    }
    out->resize(at + length + 1);
    (*out)[at + length] = '\0';
    return TextKind::TEXT;
}

std::string noFormText(PyObject* value, const EncodingProblem& problem) {
    std::string hint = "the library reads only Windows-1252: spell the name in Latin letters";
    if (problem.kind == EncodingProblem::NUL_BYTE) hint = "the library reads a name up to its first NUL";
    if (problem.kind == EncodingProblem::UNENCODABLE) {
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(value, &size);
        std::string spelled;
        if (utf8 && plainSpelling(std::string(utf8, static_cast<size_t>(size)), &spelled))
            hint = "the library reads only Windows-1252: try \"" + spelled + "\"";
        // Clears the error that `PyUnicode_AsUTF8AndSize` sets when it fails.
        PyErr_Clear();
    }
    return describeProblem(problem) + " (" + hint + ")";
}

PyObject* textObject(const char* text, size_t size) {
    size_t i = 0;
    while (i < size && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    if (i == size) {
        // ASCII, as codes are: made without decoding.
        PyObject* object = PyUnicode_New(static_cast<Py_ssize_t>(size), 127);
        if (object) std::memcpy(PyUnicode_DATA(object), text, size);
        return object;
    }
    // A Windows-1252 byte takes at most three bytes in UTF-8 (the euro sign takes three), so 3 x
    // size is room enough.
    std::string utf8(3 * size, '\0');
    const size_t length = cp1252ToUtf8(text, size, utf8.data());
    return PyUnicode_FromStringAndSize(utf8.data(), static_cast<Py_ssize_t>(length));
}
