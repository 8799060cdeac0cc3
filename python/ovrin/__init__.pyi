# Type stubs of the ovrin package. A text parameter takes one value or a
# column (a list, a 1-D NumPy array, a pandas Series) and the answer comes
# in the same kind; None, NaN and pd.NA give a missing answer.
import os
from dataclasses import dataclass
from typing import Any, List, Optional, Sequence, Tuple, TypeVar, Union, overload

import numpy as np
import pandas as pd

Column = Union[List[Optional[str]], np.ndarray, pd.Series]
C = TypeVar("C", List[Any], np.ndarray, pd.Series)
Text = Optional[str]

class Error(Exception):
    number: int
    message: str
    flag: int
    def __init__(self, number: int, message: str, flag: int = ...) -> None: ...

class UnencodableWarning(UserWarning): ...

def extender_info(mode: int) -> int: ...
@overload
def soundex(name: Text, mode: int = ...) -> Optional[str]: ...
@overload
def soundex(name: C, mode: int = ...) -> C: ...
@overload
def metaphone(name: Text, max_length: int) -> Optional[str]: ...
@overload
def metaphone(name: C, max_length: int) -> C: ...
@overload
def phonex(name: Text) -> Optional[str]: ...
@overload
def phonex(name: C) -> C: ...
@overload
def double_metaphone(name: Text, max_length: int = ...) -> Tuple[Optional[str], Optional[str]]: ...
@overload
def double_metaphone(name: C, max_length: int = ...) -> Tuple[C, C]: ...
@overload
def guth_match(a: Text, b: Text, mode: int = ...) -> Union[Optional[int], Tuple[Optional[int], Optional[int]]]: ...
@overload
def guth_match(a: Union[C, Text], b: Union[C, Text], mode: int = ...) -> Union[C, Tuple[C, C]]: ...
@overload
def levenshtein(a: Text, b: Text) -> Optional[int]: ...
@overload
def levenshtein(a: Union[C, Text], b: Union[C, Text]) -> C: ...
@overload
def is_abbrev(word: Text, abbreviation: Text, length: int) -> Optional[bool]: ...
@overload
def is_abbrev(word: Union[C, Text], abbreviation: Union[C, Text], length: int) -> C: ...
@overload
def is_consonant(name: Text, position: int) -> Optional[bool]: ...
@overload
def is_consonant(name: C, position: int) -> C: ...
@overload
def is_vowel(name: Text, position: int, y_is_vowel: Union[bool, int]) -> Optional[bool]: ...
@overload
def is_vowel(name: C, position: int, y_is_vowel: Union[bool, int]) -> C: ...

@dataclass(frozen=True)
class Evaluation:
    found: int
    correct: int
    truth: int
    precision: float
    recall: float
    f1: float

Fields = Union[str, Sequence[str], None]
Nicknames = Union[None, bool, str, os.PathLike]

def group(df: pd.DataFrame, fields: Fields = ..., with_: Fields = ..., threshold: Optional[float] = ...,
          explain: bool = ..., nicknames: Nicknames = ..., jobs: Optional[int] = ...,
          truth: Optional[str] = ...) -> pd.DataFrame: ...
def link(df_a: pd.DataFrame, df_b: pd.DataFrame, fields: Fields = ..., fields_b: Fields = ..., with_: Fields = ...,
         threshold: Optional[float] = ..., best: bool = ..., one_to_one: bool = ..., explain: bool = ...,
         all: bool = ..., nicknames: Nicknames = ..., jobs: Optional[int] = ...,
         truth: Optional[str] = ...) -> pd.DataFrame: ...
def pairs(df: pd.DataFrame, df_b: Optional[pd.DataFrame] = ..., fields: Fields = ..., fields_b: Fields = ...,
          with_: Fields = ..., threshold: Optional[float] = ..., best: bool = ..., one_to_one: bool = ...,
          explain: bool = ..., nicknames: Nicknames = ..., jobs: Optional[int] = ...) -> pd.DataFrame: ...
def evaluate(result: pd.DataFrame, truth: str, df_a: Optional[pd.DataFrame] = ...,
             df_b: Optional[pd.DataFrame] = ...) -> Evaluation: ...
