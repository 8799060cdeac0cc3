// The compiled part of the ovrin package: the library's calls over
// columns, and the engine of the matching of people. The package's Python
// (python/ovrin/) gives them their readable names and pandas' forms.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "module_calls.h"
#include "module_text.h"
#include "people_bindings.h"

namespace py = pybind11;
using namespace pybind11::literals;

PYBIND11_MODULE(_ovrin, module) {
    module.doc() = "The library's functions and the matching of people (the ovrin package's compiled part).";
    module.def("_call_many", &callMany, "table_name"_a, "label"_a, "names"_a, "arguments"_a, "result"_a, "shape"_a,
               "strict"_a);
    module.def("_set_missing", [](const py::list& values) {
        std::vector<PyObject*> objects;
        for (const auto& value : values) objects.push_back(value.ptr());
        setMissingValues(objects);
    });
    module.def("_function_table", [] {
        py::list rows;
        for (const FunctionRow& row : moduleTable())
            rows.append(py::make_tuple(row.id, row.name, row.paramCount, row.paramTypes));
        return rows;
    });
    addPeopleBindings(module);
}
