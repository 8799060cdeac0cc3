"""What the package's tests share: the ovrin command and the generator of
people they compare against, and lists of generated people.

The programs are found from OVRIN_COMMAND and OVRIN_MAKE_PEOPLE (the python
preset's test sets both), or in build/python/ or build/native/ of the
checkout; without them the tests that need them fail, not skip."""

import os
import subprocess

import pandas as pd
import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def _program(variable, name):
    path = os.environ.get(variable)
    if path:
        return path
    for build in ("python", "native"):
        candidate = os.path.join(ROOT, "build", build, name)
        if os.access(candidate, os.X_OK):
            return candidate
    pytest.fail(f"{name} not found: set {variable} or build it (cmake --workflow --preset python)")


@pytest.fixture(scope="session")
def command():
    return _program("OVRIN_COMMAND", "ovrin")


@pytest.fixture(scope="session")
def make_people():
    return _program("OVRIN_MAKE_PEOPLE", "make_people")


@pytest.fixture(scope="session")
def people_lists(tmp_path_factory, make_people):
    """Generated lists: group (600 people), link (A and B of 500), export
    (3,000 records of fifteen countries, names in their own scripts)."""
    folder = tmp_path_factory.mktemp("people")
    paths = {"group": folder / "group.csv", "a": folder / "a.csv", "b": folder / "b.csv",
             "export": folder / "export.csv"}
    subprocess.run([make_people, "group", "5", "600", paths["group"]], check=True)
    subprocess.run([make_people, "link", "5", "500", paths["a"], paths["b"]], check=True)
    subprocess.run([make_people, "export", "5", "3000", paths["export"]], check=True)
    return {k: str(v) for k, v in paths.items()}

