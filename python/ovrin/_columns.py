"""What a function was given: one value, or a column (list, NumPy array,
pandas Series), and how to give the answers back in the same kind."""

import numbers

import numpy as np

try:
    import pandas as pd
except ImportError:  # the functions work on lists and arrays without pandas
    pd = None


def is_column(value):
    if isinstance(value, (list, tuple, np.ndarray)):
        return True
    return pd is not None and isinstance(value, (pd.Series, pd.Index))


def as_objects(value, name):
    """A column as the compiled part reads it: a list or a 1-D object array."""
    if isinstance(value, list):
        return value
    if isinstance(value, tuple):
        return list(value)
    if isinstance(value, np.ndarray):
        if value.ndim != 1:
            raise ValueError(f"{name} must be one-dimensional, not of shape {value.shape}")
        if value.dtype != object:
            # Text of NumPy's own kinds ("U"): its elements as str.
            if value.dtype.kind not in "US":
                raise TypeError(f"{name} holds {value.dtype}, not text (convert it with .astype(str) first)")
            value = value.astype(object)
        return value
    # A Series or an Index: its values as objects (no copy for object dtype).
    return value.to_numpy(dtype=object)


def integer(value, name):
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{name} must be an int, not {type(value).__name__}")
    value = int(value)
    if not -2**31 <= value < 2**31:
        raise OverflowError(f"{name} must be a 32-bit integer, not {value}")
    return value


class Shape:
    """The kind of the first column among the arguments, to answer in."""

    def __init__(self, values):
        self.template = next((v for v in values if is_column(v)), None)

    @property
    def scalar(self):
        return self.template is None

    def wire(self, result):
        """What the compiled part is to give back for this kind."""
        if self.scalar or isinstance(self.template, (list, tuple)):
            return "list"
        if pd is not None and isinstance(self.template, (pd.Series, pd.Index)):
            return "masked" if result in ("int", "bool", "two ints") else "array"
        return "array"

    def give(self, answer, result):
        """One answer of the compiled part in the caller's kind."""
        if self.scalar:
            return answer[0]
        if isinstance(self.template, tuple):
            return list(answer)
        if pd is None or not isinstance(self.template, (pd.Series, pd.Index)):
            return answer
        index = self.template.index if isinstance(self.template, pd.Series) else None
        name = self.template.name
        if isinstance(answer, tuple):
            values, mask = answer
            if result == "bool":
                answer = pd.arrays.BooleanArray(values, mask)
            else:
                answer = pd.arrays.IntegerArray(values, mask)
        return pd.Series(answer, index=index, name=name)
