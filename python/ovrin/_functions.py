"""The library's ten functions by readable names.

Each takes one value or a column (a list, a 1-D NumPy array, a pandas
Series) for each text parameter and answers in the same kind; integer
parameters take one int. A column is worked through by the compiled part,
the library called once a row through its entry points, with the GIL
released; None, NaN and pd.NA give a missing answer (None, or <NA> in a
Series of numbers).
"""

import warnings

from . import _ovrin
from ._columns import Shape, as_objects, integer, is_column
from ._errors import UnencodableWarning


def _call(table_name, label, texts, integers, result):
    """Calls the library's function over the text arguments `texts`, then the
    integer arguments `integers` (each a (name, value), in the function's
    order: its texts come first), and answers in the kind of the first
    column given."""
    names = [n for n, _ in texts] + [n for n, _ in integers]
    values = [v for _, v in texts]
    shape = Shape(values)
    arguments = [as_objects(v, n) if is_column(v) else v for n, v in texts]
    arguments += [integer(v, n) for n, v in integers]
    answers, unencodable, first = _ovrin._call_many(
        table_name, label, names, arguments, result, shape.wire(result), shape.scalar)
    if unencodable:
        warnings.warn(f"{label}: {unencodable} of the names have no Windows-1252 form, and their results "
                      f"are missing (the first, {first})", UnencodableWarning, stacklevel=3)
    if result in ("two texts", "two ints"):
        return tuple(shape.give(a, result) for a in answers)
    return shape.give(answers, result)


def extender_info(mode):
    """Facts about the library: mode 0 the version number (34002), 1 the number
    of script functions (10), 2 the number of functions of entry kind 3 (0).
    Any other mode raises ovrin.Error 101."""
    return _call("ovextenderinfo", "extender_info", [], [("mode", mode)], "int")


def soundex(name, mode=0):
    """The Soundex code of a name: its first character, then digits for the
    consonants. Mode 0 (or less): 4 characters, three digits 1 to 6; mode 1
    (or more): 5 characters, four digits 1 to 9. Filled up with 0; empty for
    an empty name. soundex("Robert") is "R163"."""
    return _call("ovsoundex", "soundex", [("name", name)], [("mode", mode)], "text")


def metaphone(name, max_length):
    """The Metaphone code of a name, at most max_length characters (below 4
    counts as 4): a letter for each sound, 0 for TH. metaphone("Thomas", 4)
    is "0MS"."""
    return _call("ovmetaphone", "metaphone", [("name", name)], [("max_length", max_length)], "text")


def phonex(name):
    """The Phonex code of a name: a first letter and three digits, filled up
    with 0; empty for a name of S's or blanks. phonex("Robert") is "R130"."""
    return _call("ovphonex", "phonex", [("name", name)], [], "text")


def double_metaphone(name, max_length=4):
    """The primary and the secondary Double Metaphone code of a name, as a
    tuple; encoding stops once both codes reach max_length (4 to 255; below 1
    gives empty codes). double_metaphone("Smith") is ("SM0", "XMT"). Over a
    column, a tuple of two columns."""
    return _call("ovdoublemetaphone", "double_metaphone", [("name", name)], [("max_length", max_length)],
                 "two texts")


def guth_match(a, b, mode=1):
    """Whether two names are forms of one name, by the Guth method; only their
    letters A to Z are compared. Mode 1 (or less): the match flag, 1 or 0;
    mode 2: the similarity percentage, 0 to 100; mode 3 (or more): both, as a
    tuple (flag, percentage). guth_match("Smith", "Smyth", 3) is (1, 80)."""
    mode = integer(mode, "mode")
    return _call("ovguthmatch", "guth_match", [("a", a), ("b", b)], [("mode", mode)],
                 "two ints" if mode >= 3 else "int")


def levenshtein(a, b):
    """The edit distance of two names: the fewest letters inserted, deleted or
    replaced, their letters A to Z compared in upper case; -1 when a name is
    longer than 255 characters. levenshtein("Robert", "Rupert") is 2."""
    return _call("ovlevenshtein", "levenshtein", [("a", a), ("b", b)], [], "int")


def is_abbrev(word, abbreviation, length):
    """Whether `abbreviation` abbreviates `word`, the bytes compared agreeing
    exactly (case counts): with length 0 (or less) it must begin the word;
    above 0 the first `length` bytes of both must agree.
    is_abbrev("Robert", "Rob", 0) is True."""
    return _call("ovisabbrev", "is_abbrev", [("word", word), ("abbreviation", abbreviation)],
                 [("length", length)], "bool")


def is_consonant(name, position):
    """Whether the character at `position` (from 1) is a consonant, B to Z
    without the vowels and Y; False outside the name.
    is_consonant("Robert", 1) is True."""
    return _call("ovisconsonant", "is_consonant", [("name", name)], [("position", position)], "bool")


def is_vowel(name, position, y_is_vowel):
    """Whether the character at `position` (from 1) is a vowel, A E I O U, and
    Y when `y_is_vowel`; False outside the name. is_vowel("Yvonne", 1, True)
    is True."""
    if isinstance(y_is_vowel, bool):
        y_is_vowel = int(y_is_vowel)
    return _call("ovisvowel", "is_vowel", [("name", name)], [("position", position), ("y_is_vowel", y_is_vowel)],
                 "bool")
