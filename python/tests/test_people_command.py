"""group, link and pairs against the command's group and link on the same
generated lists: the same groups, pairs, scores, weights and explanations,
and the same figures against the truth."""

import re

import numpy as np
import pandas as pd
import pytest

import ovrin
from helpers import read_texts, run_command


def command_csv(command, *args):
    done = run_command(command, *args)
    from io import StringIO
    return pd.read_csv(StringIO(done.stdout.decode()), dtype=str, keep_default_na=False), done.stderr.decode()


# (list, name fields, --with fields): a list of one country's names, and an
# export whose names come in several scripts and whose birth years are
# numbers with gaps.
GROUP_RUNS = [
    ("group", ["given", "surname"], ["dob"]),
    ("group", ["name"], ["dob", "postcode"]),
    ("export", ["first", "last"], ["birth_year", "city"]),
]


@pytest.mark.parametrize("which, fields, with_", GROUP_RUNS)
def test_group_gives_the_commands_groups(command, people_lists, which, fields, with_):
    path = people_lists[which]
    expected, _ = command_csv(command, "group", "--csv", "--all", "--explain", "--field", ",".join(fields),
                              "--with", ",".join(with_), path)
    df = read_texts(path)
    got = ovrin.group(df, fields=fields, with_=with_, explain=True)
    by_id = got.set_index("id")
    expected = expected.set_index("id")
    assert len(expected) == len(df)
    groups = by_id.loc[expected.index, "group"]
    assert [("" if pd.isna(g) else str(g)) for g in groups] == expected["group"].tolist()
    scores = by_id.loc[expected.index, "score"]
    assert [("" if np.isnan(s) else f"{s:.3f}") for s in scores] == expected["score"].tolist()
    # The explanation names the weakest pair's records by row, not by line.
    lines = [re.sub(r"rows (\d+) and (\d+)", lambda m: f"lines {int(m[1]) + 2} and {int(m[2]) + 2}", e or "")
             for e in by_id.loc[expected.index, "explain"]]
    assert lines == expected["explain"].tolist()
    assert got["group"].notna().sum() > len(df) / 3, "too few groups to compare"


def test_pairs_give_the_commands_pairs(command, people_lists):
    path = people_lists["group"]
    expected, _ = command_csv(command, "group", "--csv", "--pairs", "--explain", "--field", "given,surname",
                              "--with", "dob", path)
    df = read_texts(path)
    got = ovrin.pairs(df, fields=["given", "surname"], with_=["dob"], explain=True)
    ids = df["id"].to_numpy()
    assert ids[got["index_a"]].tolist() == expected["a.id"].tolist()
    assert ids[got["index_b"]].tolist() == expected["b.id"].tolist()
    assert [str(g) for g in got["group"].fillna(0)] == [g or "0" for g in expected["group"]]
    assert [f"{s:.3f}" for s in got["score"]] == expected["score"].tolist()
    assert [f"{w:.1f}" for w in got["weight"]] == expected["weight"].tolist()
    assert got["explain"].tolist() == expected["explain"].tolist()
    # The columns of the explanation sum to the weight.
    weights = got[["given_weight", "surname_weight", "dob_weight"]].sum(axis=1)
    assert np.allclose(weights, got["weight"], atol=0.051)
    assert set(got["dob_level"]) <= {"exact", "alike", "close", "some", "different", "missing"}


@pytest.mark.parametrize("options", [[], ["--best"], ["--one-to-one"]])
def test_link_gives_the_commands_pairs(command, people_lists, options):
    expected, _ = command_csv(command, "link", "--csv", *options, "--explain", "--field", "given,surname",
                              "--with", "dob", people_lists["a"], people_lists["b"])
    a, b = read_texts(people_lists["a"]), read_texts(people_lists["b"])
    got = ovrin.link(a, b, fields=["given", "surname"], with_=["dob"], best="--best" in options,
                     one_to_one="--one-to-one" in options, explain=True)
    assert len(got) == len(expected) > 100
    assert got["a.id"].tolist() == expected["a.id"].tolist()
    assert got["b.id"].tolist() == expected["b.id"].tolist()
    assert [f"{s:.3f}" for s in got["score"]] == expected["score"].tolist()
    assert [f"{w:.1f}" for w in got["weight"]] == expected["weight"].tolist()
    assert got["explain"].tolist() == expected["explain"].tolist()


def test_link_all_keeps_the_records_without_a_pair(command, people_lists):
    expected, _ = command_csv(command, "link", "--csv", "--best", "--all", "--field", "given,surname",
                              people_lists["a"], people_lists["b"])
    a, b = read_texts(people_lists["a"]), read_texts(people_lists["b"])
    got = ovrin.link(a, b, fields=["given", "surname"], best=True, all=True)
    assert got["a.id"].tolist() == expected["a.id"].tolist()
    assert got["b.id"].fillna("").tolist() == expected["b.id"].tolist()
    assert [("" if np.isnan(s) else f"{s:.3f}") for s in got["score"]] == expected["score"].tolist()


def truth_line(stderr):
    return next(line for line in stderr.splitlines() if "against the truth" in line).split("ovrin: ", 1)[1]


def test_evaluation_against_the_truth_is_the_commands(command, people_lists):
    _, stderr = command_csv(command, "group", "--csv", "--field", "given,surname", "--with", "dob", "--truth",
                            "truth", people_lists["group"])
    df = read_texts(people_lists["group"])
    grouped = ovrin.group(df, fields=["given", "surname"], with_=["dob"], truth="truth")
    assert str(grouped.attrs["ovrin"]["evaluation"]) == truth_line(stderr)
    assert ovrin.evaluate(grouped, "truth") == grouped.attrs["ovrin"]["evaluation"]

    _, stderr = command_csv(command, "link", "--csv", "--best", "--field", "given,surname", "--with", "dob",
                            "--truth", "truth", people_lists["a"], people_lists["b"])
    a, b = read_texts(people_lists["a"]), read_texts(people_lists["b"])
    linked = ovrin.link(a, b, fields=["given", "surname"], with_=["dob"], best=True, truth="truth")
    assert str(linked.attrs["ovrin"]["evaluation"]) == truth_line(stderr)
    assert ovrin.evaluate(linked, "truth", df_a=a, df_b=b) == linked.attrs["ovrin"]["evaluation"]


def test_typed_columns_match_as_their_text(people_lists):
    # pandas reads birth years with gaps as floats and dates as text; typed
    # as numbers and dates they must match as the text of the file does.
    text = read_texts(people_lists["export"])
    typed = pd.read_csv(people_lists["export"], parse_dates=["dob"])
    assert typed["birth_year"].dtype.kind == "f" and typed["birth_year"].isna().any()
    options = dict(fields=["first", "last"], with_=["birth_year", "dob"])
    assert ovrin.group(typed, **options)["group"].equals(ovrin.group(text, **options)["group"])


def test_workers_do_not_change_the_answer(people_lists):
    df = read_texts(people_lists["export"])
    one = ovrin.pairs(df, fields=["first", "last"], with_=["birth_year"], jobs=1)
    two = ovrin.pairs(df, fields=["first", "last"], with_=["birth_year"], jobs=2)
    pd.testing.assert_frame_equal(one.drop(columns=[]), two)
    assert one.attrs["ovrin"]["jobs"] == 1 and two.attrs["ovrin"]["jobs"] == 2
