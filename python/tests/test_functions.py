"""The ten functions: the same answers as the command gives for one call,
the same over a column as one at a time, missing values, errors and text."""

import os
import warnings

import numpy as np
import pandas as pd
import pytest

import ovrin
from helpers import run_command

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# (function, command name, arguments): every function, with names that
# exercise upper-casing, Windows-1252 letters, blanks and the modes.
CALLS = [
    (ovrin.soundex, "soundex", ("Robert", 0)),
    (ovrin.soundex, "soundex", ("  Lee", 1)),
    (ovrin.soundex, "soundex", ("Müller", 0)),
    (ovrin.soundex, "soundex", ("", 0)),
    (ovrin.metaphone, "metaphone", ("Thomas", 4)),
    (ovrin.metaphone, "metaphone", ("Knightsbridge", 12)),
    (ovrin.phonex, "phonex", ("Robert",)),
    (ovrin.phonex, "phonex", ("Sss",)),
    (ovrin.double_metaphone, "doublemetaphone", ("Smith", 4)),
    (ovrin.double_metaphone, "doublemetaphone", ("Çelik", 8)),
    (ovrin.guth_match, "guthmatch", ("Smith", "Smyth", 1)),
    (ovrin.guth_match, "guthmatch", ("Smith", "Smyth", 2)),
    (ovrin.guth_match, "guthmatch", ("Smith", "Smyth", 3)),
    (ovrin.guth_match, "guthmatch", ("Meyer", "Zimmermann", 3)),
    (ovrin.levenshtein, "levenshtein", ("Robert", "Rupert")),
    (ovrin.levenshtein, "levenshtein", ("Œuvray", "oeuvray")),
    (ovrin.is_abbrev, "isabbrev", ("Robert", "Rob", 0)),
    (ovrin.is_abbrev, "isabbrev", ("Robert", "rob", 0)),
    (ovrin.is_consonant, "isconsonant", ("Robert", 1)),
    (ovrin.is_consonant, "isconsonant", ("Robert", 9)),
    (ovrin.is_vowel, "isvowel", ("Yvonne", 1, 1)),
    (ovrin.is_vowel, "isvowel", ("Yvonne", 1, 0)),
    (ovrin.extender_info, "extenderinfo", (0,)),
    (ovrin.extender_info, "extenderinfo", (1,)),
]


def as_command_text(answer):
    """A module answer as the command prints it."""
    if isinstance(answer, tuple):
        return "\t".join(as_command_text(a) for a in answer)
    if isinstance(answer, bool):
        return str(int(answer))
    return str(answer)


@pytest.mark.parametrize("function, name, arguments", CALLS, ids=lambda v: v if isinstance(v, str) else None)
def test_one_call_answers_as_the_command(command, function, name, arguments):
    done = run_command(command, name, *map(str, arguments))
    assert done.returncode == 0, done.stderr
    assert as_command_text(function(*arguments)) == done.stdout.decode().rstrip("\n")


def test_documented_examples():
    assert ovrin.soundex("Robert", 0) == "R163"
    assert ovrin.double_metaphone("Smith") == ("SM0", "XMT")
    assert ovrin.guth_match("Smith", "Smyth", 3) == (1, 80)
    assert ovrin.extender_info(0) == 34002
    assert ovrin.is_vowel("Yvonne", 1, True) is True


def names():
    with open(os.path.join(ROOT, "data", "names.txt"), encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f][:3000]


# Each function over a column, with the answer of one call per name.
COLUMN_CALLS = [
    (lambda n: ovrin.soundex(n, 1), "text"),
    (lambda n: ovrin.metaphone(n, 6), "text"),
    (ovrin.phonex, "text"),
    (lambda n: ovrin.double_metaphone(n, 8), "two"),
    (lambda n: ovrin.guth_match(n, "Smith", 2), "int"),
    (lambda n: ovrin.guth_match("Meyer", n, 3), "two"),
    (lambda n: ovrin.levenshtein(n, "Robertson"), "int"),
    (lambda n: ovrin.is_abbrev(n, "Ma", 0), "bool"),
    (lambda n: ovrin.is_consonant(n, 2), "bool"),
    (lambda n: ovrin.is_vowel(n, 3, True), "bool"),
]


def encodable(names_):
    keep = []
    for n in names_:
        try:
            n.encode("cp1252")
        except UnicodeEncodeError:
            continue
        keep.append(n)
    return keep


@pytest.mark.parametrize("call, kind", COLUMN_CALLS)
def test_a_column_answers_as_one_call_per_name(call, kind):
    column = encodable(names())
    one_by_one = [call(n) for n in column]
    as_list = call(column)
    as_array = call(np.array(column, dtype=object))
    series = pd.Series(column, index=range(10, 10 + len(column)), name="surname")
    as_series = call(series)
    if kind == "two":
        assert list(zip(*as_list)) == one_by_one
        assert list(zip(*(a.tolist() for a in as_array))) == one_by_one
        assert all(s.index.equals(series.index) for s in as_series)
        assert list(zip(*(s.tolist() for s in as_series))) == one_by_one
        return
    assert as_list == one_by_one
    assert isinstance(as_array, np.ndarray) and as_array.tolist() == one_by_one
    assert as_series.index.equals(series.index) and as_series.name == "surname"
    assert as_series.tolist() == one_by_one
    if kind == "int":
        assert str(as_series.dtype) == "Int32"
    if kind == "bool":
        assert str(as_series.dtype) == "boolean"


def test_one_text_against_a_column_is_a_fresh_copy_each_call():
    # The library upper-cases and shortens its arguments in place: a text
    # given once for all rows must reach every call as written.
    column = ["O'Brien", "Smith", "o'brien", "Smyth"]
    assert ovrin.levenshtein("o'brien", column) == [ovrin.levenshtein("o'brien", n) for n in column]
    assert ovrin.guth_match(column, "Smith-Jones", 2) == [ovrin.guth_match(n, "Smith-Jones", 2) for n in column]


def test_two_columns_pair_row_by_row():
    a = pd.Series(["Robert", "Anna", None, "Meyer"])
    b = pd.Series(["Rupert", np.nan, "Smith", "Maier"])
    assert ovrin.levenshtein(a, b).tolist() == [2, pd.NA, pd.NA, 2]
    with pytest.raises(ValueError, match="different lengths"):
        ovrin.levenshtein(["a", "b"], ["a"])


@pytest.mark.parametrize("missing", [None, float("nan"), np.nan, pd.NA])
def test_missing_values_give_missing_answers(missing):
    assert ovrin.soundex(missing) is None
    assert ovrin.levenshtein(missing, "Smith") is None
    assert ovrin.soundex(["Robert", missing]) == ["R163", None]
    assert ovrin.double_metaphone(["Smith", missing]) == (["SM0", None], ["XMT", None])
    array = ovrin.soundex(np.array(["Robert", missing], dtype=object))
    assert array.tolist() == ["R163", None]
    series = ovrin.is_vowel(pd.Series(["Anna", missing]), 1, False)
    assert series.tolist() == [True, pd.NA]
    assert ovrin.levenshtein(pd.Series([missing, "Anna"]), "Ann").tolist() == [pd.NA, 1]


def test_an_empty_column_gives_an_empty_column():
    assert ovrin.soundex([]) == []
    assert ovrin.soundex(pd.Series([], dtype=object)).tolist() == []
    assert ovrin.double_metaphone(np.array([], dtype=object))[0].shape == (0,)


def test_error_answers_raise_with_number_and_message():
    with pytest.raises(ovrin.Error) as raised:
        ovrin.extender_info(3)
    assert (raised.value.number, raised.value.flag) == (101, -1)
    assert raised.value.message == "Invalid parameter for retrieving version information."
    assert str(raised.value) == "101:  Invalid parameter for retrieving version information."
    # A code too long for the heap: the scratch block is refused.
    with pytest.raises(ovrin.Error) as raised:
        ovrin.metaphone(["Thomas", "Anna"], 2**31 - 1)
    assert (raised.value.number, raised.value.flag) == (913, -3)


@pytest.mark.parametrize("text, message", [
    ("李", "U+674E has no Windows-1252 form (the library reads only Windows-1252: spell the name in Latin letters)"),
    ("Łukasz", 'U+0141 has no Windows-1252 form (the library reads only Windows-1252: try "Lukasz")'),
    ("Ann\0a", "a NUL byte"),
])
def test_a_name_without_a_windows_1252_form(command, text, message):
    with pytest.raises(ValueError) as raised:
        ovrin.soundex(text)
    assert message in str(raised.value)
    if "\0" not in text:
        # The command's words for the same name.
        assert message in run_command(command, "soundex", text, "0", check=False).stderr.decode()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert ovrin.soundex(["Robert", text, text]) == ["R163", None, None]
    assert len(caught) == 1 and issubclass(caught[0].category, ovrin.UnencodableWarning)
    assert "2 of the names" in str(caught[0].message) and "name[1]" in str(caught[0].message)


def test_windows_1252_letters_reach_the_library():
    # € Š Œ are 0x80 to 0x9F in Windows-1252: converted, not refused.
    assert ovrin.soundex("Šmíd") == ovrin.soundex(["Šmíd"])[0] == "Š530"
    assert ovrin.soundex("€uro")[0] == "€"


@pytest.mark.parametrize("call, error", [
    (lambda: ovrin.soundex(42), TypeError),
    (lambda: ovrin.soundex(["Anna", 42]), TypeError),
    (lambda: ovrin.soundex("Anna", "0"), TypeError),
    (lambda: ovrin.soundex("Anna", 2**40), OverflowError),
    (lambda: ovrin.soundex(np.array([[1]], dtype=object)), ValueError),
    (lambda: ovrin.soundex(np.array([1, 2])), TypeError),
])
def test_values_that_are_not_text_are_refused(call, error):
    with pytest.raises(error):
        call()


def test_a_numpy_text_array_is_read_as_text():
    assert ovrin.soundex(np.array(["Robert", "Rupert"])).tolist() == ["R163", "R163"]
