"""Personal names matched by sound and spelling, with the ovrin library.

The library's ten functions by readable names (soundex, metaphone, phonex,
double_metaphone, guth_match, levenshtein, is_abbrev, is_consonant,
is_vowel, extender_info), each over one name or a whole column, and the
matching of people the ovrin command's group and link do, over pandas
DataFrames (group, link, pairs, evaluate). The library is called as the
command calls it: through its two entry points, in Windows-1252.
"""

from . import _ovrin
from ._errors import Error, UnencodableWarning
from ._functions import (double_metaphone, extender_info, guth_match, is_abbrev, is_consonant, is_vowel,
                         levenshtein, metaphone, phonex, soundex)

try:
    import pandas as _pd
except ImportError:
    _pd = None
else:
    _ovrin._set_missing([_pd.NA, _pd.NaT])
    from ._people import Evaluation, evaluate, group, link, pairs

__all__ = ["Error", "UnencodableWarning", "double_metaphone", "extender_info", "guth_match", "is_abbrev",
           "is_consonant", "is_vowel", "levenshtein", "metaphone", "phonex", "soundex", "Evaluation", "evaluate",
           "group", "link", "pairs"]
