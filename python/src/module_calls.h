// The library's ten functions as the module calls them: through the two
// entry points, with the function table read once, each call's strings a
// fresh copy in Windows-1252, as the command calls them (host/).
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "host/host_calls.h"

// The library, opened once: its entry points and its function table.
const Library& moduleLibrary();
const std::vector<FunctionRow>& moduleTable();

// Function `tableName`'s row ("ovsoundex"); a Python error when the
// library lacks it.
const FunctionRow& functionRow(const std::string& tableName);

// Calls function `tableName` once per row over `arguments`: each a column
// of texts (a list or a one-dimensional NumPy array of objects, all of one
// length), one str for every row, or an int. `result` says how to read the
// answers: "text", "int", "bool", "two texts" or "two ints" (a TAB between
// them); `shape` what to give back: "list", "array" (NumPy, of objects) or
// "masked" (the values in a NumPy array, and a mask of the missing). A row
// with a missing text (None, NaN, pd.NA) is missing; one with a text
// Windows-1252 lacks is missing too and counted, or with `strict` a
// ValueError; a value of another type is a TypeError. `label` names the
// call in messages ("soundex"), `names` its parameters.
// Answers (results, unencodable count, first unencodable message), where
// results is one container or, for two answers, a tuple of two. The GIL is
// released while the library works; Ctrl-C is looked for between chunks.
pybind11::tuple callMany(const std::string& tableName, const std::string& label, const pybind11::list& names,
                         const pybind11::list& arguments, const std::string& result, const std::string& shape,
                         bool strict);

// Raises ovrin.Error for the library's error answer `text` ("101:  ...",
// its number first) with its flag.
[[noreturn]] void raiseLibraryError(const std::string& text, int32_t flag);
