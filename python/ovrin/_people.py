"""Finding the same person in DataFrames: group, link, pairs and evaluate,
with the engine the ovrin command's group and link run, its options and
defaults."""

import dataclasses
import os
import warnings

import numpy as np
import pandas as pd

from . import _ovrin

_KINDS = ("text", "date", "number", "code")


@dataclasses.dataclass(frozen=True)
class Evaluation:
    """Pairs found against a truth column: every two records of one label
    are a true pair. Precision is the share of the pairs found that are
    true, recall the share of the true pairs found, F1 their harmonic mean."""

    found: int
    correct: int
    truth: int
    precision: float
    recall: float
    f1: float

    def __str__(self):
        return (f"pairs against the truth: {self.found} found, {self.correct} true of them, {self.truth} true "
                f"in all; precision {self.precision:.4f}, recall {self.recall:.4f}, F1 {self.f1:.4f}")


def _column(df, name, what):
    if name not in df.columns:
        raise KeyError(f"{what}: no column {name!r}; the columns are {list(df.columns)}")
    return df[name]


def _with_column(field):
    """The column of a with_ field: "dob:date" is column dob read as dates;
    a suffix that names no kind is part of the column's name."""
    name, colon, kind = str(field).rpartition(":")
    return name if colon and kind in _KINDS else str(field)


def _text_of(value):
    if isinstance(value, str):
        return value
    if value is None or value is pd.NA or value is pd.NaT:
        return None
    if isinstance(value, float):
        if value != value:
            return None
        return str(int(value)) if value.is_integer() else repr(value)
    if isinstance(value, (pd.Timestamp, np.datetime64)):
        value = pd.Timestamp(value)
        return value.strftime("%Y-%m-%d") if value == value.normalize() else value.isoformat()
    if hasattr(value, "isoformat"):
        return value.isoformat()
    return str(value)


def _texts(series):
    """A column's values as the engine reads them: text as it is, a missing
    value (None, NaN, NaT, pd.NA, "") as missing, anything else converted:
    whole numbers without a fraction (1984, not 1984.0), dates as
    YYYY-MM-DD, other values by str()."""
    kind = series.dtype.kind
    if pd.api.types.is_datetime64_any_dtype(series.dtype):
        dates = series.dt.tz_localize(None) if getattr(series.dt, "tz", None) is not None else series
        whole = (dates.dropna() == dates.dropna().dt.normalize()).all()
        text = dates.dt.strftime("%Y-%m-%d") if whole else dates.map(_text_of)
        return text.to_numpy(dtype=object, na_value=None)
    if kind in "iub" or pd.api.types.is_integer_dtype(series.dtype) or pd.api.types.is_bool_dtype(series.dtype):
        return series.astype("string").to_numpy(dtype=object, na_value=None)
    if kind == "f":
        present = series.dropna()
        if (present == np.floor(present)).all():
            return series.astype("Int64").astype("string").to_numpy(dtype=object, na_value=None)
        return series.map(_text_of).to_numpy(dtype=object)
    values = series.to_numpy(dtype=object)
    if pd.api.types.infer_dtype(values, skipna=True) in ("string", "empty"):
        return np.where(pd.isna(values), None, values)
    return np.array([_text_of(v) for v in values], dtype=object)


def _as_list(fields):
    if fields is None:
        return None
    if isinstance(fields, str):
        return [f.strip() for f in fields.split(",")] if "," in fields else [fields]
    return list(fields)


def _nicknames(nicknames):
    """None: the table built in; False or "none": none; else a path to a
    table's CSV (header name1,relationship,name2, UTF-8)."""
    if nicknames is None:
        return "builtin", ""
    if nicknames is False or nicknames == "none":
        return "none", ""
    with open(os.fspath(nicknames), encoding="utf-8-sig") as table:
        return "text", table.read()


def _columns_of(df, fields, with_fields, what):
    names = [_texts(_column(df, f, what)) for f in fields]
    values = [_texts(_column(df, _with_column(w), what + " with_")) for w in with_fields]
    return names, values


def _messages(summary):
    """What the command says on stderr of the --with fields."""
    messages = []
    for c in summary["with"]:
        what = []
        if c["guessed"]:
            what.append(("dates" if c["kind"] == "date" else c["kind"]) + " (guessed)")
        if c["kind"] == "date" and c["year_last"] > 0:
            what.append(("month before day" if c["month_first"] else "day before month") + " where the year is last"
                        + (" (no day above 12 tells)" if c["order_guessed"] else ""))
        if c["unfit"]:
            what.append(f"{c['unfit']} of {c['present']} values not of the kind, taken as missing "
                        f"(the first: {c['first_unfit']!r})")
        if c["repeats"]:
            what.append(f"repeats the {c['repeats']} in nine records in ten or more: left out")
        if what:
            messages.append(f"with_ {c['name']}: " + ", ".join(what))
    return messages


def _run(df_a, df_b, fields, fields_b, with_, threshold, nicknames, jobs, explain, best, one_to_one, want):
    if not isinstance(df_a, pd.DataFrame) or (df_b is not None and not isinstance(df_b, pd.DataFrame)):
        raise TypeError("takes pandas DataFrames")
    fields = _as_list(fields) or ([df_a.columns[0]] if len(df_a.columns) else [])
    if not fields:
        raise KeyError("no column to take the name from: the frame has no columns")
    fields_b = _as_list(fields_b) or fields
    with_fields = _as_list(with_) or []
    names_a, values_a = _columns_of(df_a, fields, with_fields, "fields")
    names_b = values_b = None
    if df_b is not None:
        names_b, values_b = _columns_of(df_b, fields_b, with_fields, "fields_b" if fields_b != fields else "fields")
    nickname_kind, nickname_text = _nicknames(nicknames)
    if jobs is not None and (not isinstance(jobs, int) or jobs < 1):
        raise ValueError(f"jobs takes a number of workers from 1, or None for every core, not {jobs!r}")
    options = {
        "threshold": 0.5 if threshold is None else float(threshold),
        "jobs": jobs or 0,
        "nicknames": nickname_kind,
        "nickname_text": nickname_text,
        "best": bool(best),
        "one_to_one": bool(one_to_one),
        "same_list": df_b is df_a and fields_b == fields,
        "explain": bool(explain),
        "want": want,
    }
    labels = [str(label) for label in df_a.index] if explain and want == "groups" else []
    summary = _ovrin._match_people(names_a, values_a, names_b, values_b, [str(f) for f in fields],
                                   [str(f) for f in fields_b], [str(w) for w in with_fields], options, labels)
    if summary["problems"]:
        warnings.warn(f"{summary['problems']} fields have no spelling in Latin letters (the first: "
                      f"{summary['first_problem']})", stacklevel=3)
    summary["messages"] = _messages(summary)
    return summary


def _attrs(summary):
    keep = ("candidates", "matched", "weights_text", "prior", "with", "without_name", "jobs", "messages",
            "group_count", "partner_share")
    return {k: summary[k] for k in keep if k in summary}


def _labels(values):
    """Truth labels as numbers, -1 for none (missing or empty)."""
    values = pd.Series(values, dtype=object)
    values = values.where(values.notna() & (values.astype(str) != ""), None)
    codes, _ = pd.factorize(values)
    return codes.astype(np.int64)


def _evaluation(counts):
    return Evaluation(**counts)


def _new_columns(df, names):
    if not isinstance(df, pd.DataFrame):
        raise TypeError(f"takes a pandas DataFrame, not {type(df).__name__}")
    for name in names:
        if name in df.columns:
            raise ValueError(f"the frame already has a column {name!r}, which the result adds: rename it first")


def group(df, fields=None, with_=(), threshold=None, explain=False, nicknames=None, jobs=None, truth=None):
    """The records of `df` that are probably one person, as the command's
    group finds them: a copy of `df` with the column `group` (numbered from
    1 in the order of each group's first record; <NA> for a record alone)
    and `score` (the probability of the group's weakest pair; NaN alone),
    and with `explain` the column `explain` (the weakest pair's comparisons).

    fields: the columns whose words make the name, given names first and the
    surname last (default: the first column). with_: other columns that
    confirm or refute a pair, each "name" or "name:kind" (date, number, code,
    text; guessed when not given). threshold: the probability a pair must
    reach (default 0.5). nicknames: None for the table built in, False for
    none, or the path of a table. jobs: workers (default: every core).
    truth: a column of true labels: the evaluation goes into
    result.attrs["ovrin"]["evaluation"]. result.attrs["ovrin"] also holds
    the candidates, the fitted weights and what was guessed of each field.
    """
    new = ["group", "score"] + (["explain"] if explain else [])
    _new_columns(df, new)
    summary = _run(df, None, fields, None, with_, threshold, nicknames, jobs, explain, False, False, "groups")
    out = df.copy()
    groups = summary["groups"]
    number = pd.array(groups["group"], dtype="Int64")
    number[groups["group"] == 0] = pd.NA
    out["group"] = number
    out["score"] = groups["score"]
    if explain:
        out["explain"] = pd.array(groups["explain"], dtype=object)
    out.attrs["ovrin"] = _attrs(summary)
    if truth is not None:
        out.attrs["ovrin"]["evaluation"] = evaluate(out, truth)
    return out


def _pair_frame(summary, index_a, index_b, with_group):
    pairs = summary["pairs"]
    frame = pd.DataFrame({"index_a": index_a[pairs["x"]], "index_b": index_b[pairs["y"]]})
    if with_group:
        number = pd.array(pairs["group"], dtype="Int64")
        number[pairs["group"] == 0] = pd.NA
        frame["group"] = number
    frame["score"] = pairs["score"]
    frame["weight"] = pairs["weight"]
    for name, levels, weights in zip(pairs["comparisons"], pairs["levels"], pairs["weights"]):
        frame[f"{name}_level"] = pd.Categorical(levels, categories=["different", "some", "close", "alike", "exact",
                                                                   "missing"])
        frame[f"{name}_weight"] = weights
    frame["crosswise"] = pairs["crosswise"]
    if "explain" in pairs:
        frame["explain"] = pd.array(pairs["explain"], dtype=object)
    frame.attrs["ovrin"] = _attrs(summary)
    return frame


def pairs(df, df_b=None, fields=None, fields_b=None, with_=(), threshold=None, best=False, one_to_one=False,
          explain=False, nicknames=None, jobs=None):
    """The matched pairs, scored, with the explanation as columns. Of one
    frame (as group --pairs gives them, with the group that holds both): by
    the first record, each one's heaviest pairs first. Of two frames (as
    link gives them; best and one_to_one as there): in the order of df.

    Columns: index_a and index_b (the records' index labels), group (one
    frame), score, weight, and per comparison (given, surname, then each
    with_ field) its level (exact, alike, close, some, different, missing)
    and weight (a rare or common exact value's share included), crosswise
    (given names compared with surnames), and with `explain` the command's
    words for the pair."""
    want = "pairs" if df_b is None else "link"
    summary = _run(df, df_b, fields, fields_b, with_, threshold, nicknames, jobs, explain, best, one_to_one, want)
    return _pair_frame(summary, df.index.to_numpy(), (df if df_b is None else df_b).index.to_numpy(), df_b is None)


def link(df_a, df_b, fields=None, fields_b=None, with_=(), threshold=None, best=False, one_to_one=False,
         explain=False, all=False, nicknames=None, jobs=None, truth=None):
    """For each record of df_a, the records of df_b that are probably the same
    person, as the command's link finds them: one row a pair, df_a's columns
    prefixed "a.", df_b's "b.", then index_a, index_b, score, weight (and
    explain); in df_a's order, each record's heaviest pairs first.

    fields_b: df_b's name columns where they differ. best: only each df_a
    record's best pair; one_to_one: each record of either frame in one pair
    at most, the heaviest first. all: also the records of df_a without a
    pair, the pair's columns empty. The other options are group's; truth
    names a column of both frames."""
    summary = _run(df_a, df_b, fields, fields_b, with_, threshold, nicknames, jobs, explain, best, one_to_one,
                   "link")
    found = summary["pairs"]
    x, y = found["x"], found["y"]
    if all:
        alone = np.setdiff1d(np.arange(len(df_a)), x)
        order = np.argsort(np.concatenate([x, alone]), kind="stable")
        rows_a = np.concatenate([x, alone])[order]
        rows_b = np.concatenate([y, np.full(len(alone), -1)])[order]
        taken = np.concatenate([np.arange(len(x)), np.full(len(alone), -1)])[order]
    else:
        rows_a, rows_b, taken = x, y, np.arange(len(x))
    a = df_a.iloc[rows_a].reset_index(drop=True).add_prefix("a.")
    b = df_b.reindex(df_b.index[np.maximum(rows_b, 0)]).reset_index(drop=True).add_prefix("b.") if len(df_b) else \
        pd.DataFrame(index=range(len(rows_b)), columns=[f"b.{c}" for c in df_b.columns])
    b[rows_b < 0] = None
    out = pd.concat([a, b], axis=1)
    has = taken >= 0
    out["index_a"] = df_a.index.to_numpy()[rows_a]
    out["index_b"] = pd.Series(df_b.index.to_numpy()[np.maximum(rows_b, 0)] if len(df_b) else [None] * len(rows_b),
                               dtype=object).where(has, None)
    out["score"] = np.where(has, found["score"][np.maximum(taken, 0)] if len(x) else np.nan, np.nan)
    out["weight"] = np.where(has, found["weight"][np.maximum(taken, 0)] if len(x) else np.nan, np.nan)
    if explain:
        out["explain"] = [found["explain"][t] if t >= 0 else None for t in taken]
    out.attrs["ovrin"] = _attrs(summary)
    if truth is not None:
        out.attrs["ovrin"]["evaluation"] = _link_evaluation(df_a, df_b, truth, x, y)
    return out


def _link_evaluation(df_a, df_b, truth, x, y):
    both = _labels(pd.concat([_column(df_a, truth, "truth"), _column(df_b, truth, "truth")], ignore_index=True))
    return _evaluation(_ovrin._count_link_pairs(both[:len(df_a)], both[len(df_a):], np.asarray(x, np.int64),
                                                np.asarray(y, np.int64)))


def evaluate(result, truth, df_a=None, df_b=None):
    """Pairwise precision, recall and F1 of a result against a truth column.

    Of group's result: its `group` column against its column `truth`. Of
    link's (or of pairs of two frames): the pairs against `truth` in both
    frames, which must be given as df_a and df_b."""
    if "group" in result.columns and df_a is None:
        groups = result["group"].fillna(0).to_numpy(dtype=np.int64)
        return _evaluation(_ovrin._count_group_pairs(groups, _labels(_column(result, truth, "truth"))))
    if df_a is None or df_b is None:
        raise ValueError("evaluating a link takes both frames: evaluate(result, truth, df_a=..., df_b=...)")
    has = result["index_b"].notna().to_numpy()
    x = df_a.index.get_indexer(result["index_a"][has])
    y = df_b.index.get_indexer(result["index_b"][has])
    return _link_evaluation(df_a, df_b, truth, x, y)
