// Python text as the library takes it: a str converted to Windows-1252 as
// the command converts its arguments, None and NaN as missing, and the
// library's Windows-1252 answers back as str.
#pragma once

#include <Python.h>

#include <string>
#include <vector>

#include "records/encoding.h"

// Pandas' own missing values (pd.NA, pd.NaT), handed over by the package
// when pandas is there: a value that is one of them is missing too.
void setMissingValues(const std::vector<PyObject*>& values);

// Whether `value` stands for no value: None, a float NaN, pd.NA, pd.NaT.
bool isMissing(PyObject* value);

// What became of one value.
enum class TextKind {
    TEXT,        // its Windows-1252 form was appended
    MISSING,     // None, NaN, pd.NA: nothing appended
    NO_FORM,     // a str with a character Windows-1252 lacks, or a NUL: `problem` says which
    NOT_TEXT,    // neither text nor missing
};

// Appends the Windows-1252 form of `value` and a NUL to `out` (and nothing
// for any other kind). Needs the GIL.
TextKind appendText(PyObject* value, std::vector<char>* out, EncodingProblem* problem);

// The message of a text without a Windows-1252 form, as the command words
// it: "U+674E has no Windows-1252 form (the library reads only
// Windows-1252: spell the name in Latin letters)".
std::string noFormText(PyObject* value, const EncodingProblem& problem);

// A str from `size` Windows-1252 bytes (a new reference; null with a
// Python error set when it cannot be made). Needs the GIL.
PyObject* textObject(const char* text, size_t size);
