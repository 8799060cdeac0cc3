// The matching of people over columns handed over by the package: the
// engine of matching/ run as the command's group and link run it.
#pragma once

#include <pybind11/pybind11.h>

// Adds matchPeople (as _match_people) and the evaluation against a truth
// (_count_group_pairs, _count_link_pairs) to the module.
void addPeopleBindings(pybind11::module_& module);
