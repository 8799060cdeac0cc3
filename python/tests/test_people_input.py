"""What group, link and pairs make of awkward frames: columns that are not
there, values that are not text, empty frames, names in other scripts,
options out of range, and Ctrl-C during a long run."""

import os
import signal
import subprocess
import sys
import textwrap
import time

import numpy as np
import pandas as pd
import pytest

import ovrin

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PEOPLE = pd.DataFrame({
    "given": ["Anna", "ANNA", "Peter", "Brien", "Maria", "Mary", "Anna"],
    "surname": ["Smith-Jones", "Smith Jones", "O'Brien", "Peter", "Garcia", "Garcia", "Smith"],
    "dob": ["1984-03-07", "1984-07-03", "1950-11-23", "1950-11-23", "1977-01-15", "1977-01-15", "1990-01-01"],
})


@pytest.mark.parametrize("call", [
    lambda: ovrin.group(PEOPLE, fields=["given", "lastname"]),
    lambda: ovrin.group(PEOPLE, fields=["given", "surname"], with_=["birth"]),
    lambda: ovrin.link(PEOPLE, PEOPLE.rename(columns={"surname": "last"}), fields=["given", "surname"]),
    lambda: ovrin.pairs(PEOPLE, fields="given,surname", with_="dob:date,zip"),
])
def test_a_column_that_is_not_there_is_a_key_error_naming_the_columns(call):
    with pytest.raises(KeyError) as raised:
        call()
    message = str(raised.value)
    assert "no column" in message and ("['given', 'surname', 'dob']" in message or
                                       "['given', 'last', 'dob']" in message)


def test_an_empty_frame_gives_an_empty_result_with_the_columns():
    empty = PEOPLE.iloc[:0]
    grouped = ovrin.group(empty, fields=["given", "surname"], with_=["dob"], explain=True)
    assert grouped.empty and list(grouped.columns) == ["given", "surname", "dob", "group", "score", "explain"]
    found = ovrin.pairs(empty, fields=["given", "surname"], with_=["dob"])
    assert found.empty and {"index_a", "index_b", "score", "weight", "dob_level"} <= set(found.columns)
    linked = ovrin.link(empty, PEOPLE, fields=["given", "surname"], all=True)
    assert linked.empty and "b.surname" in linked.columns
    linked = ovrin.link(PEOPLE, empty, fields=["given", "surname"], all=True)
    assert len(linked) == len(PEOPLE) and linked["index_b"].isna().all()


def test_the_sample_groups_as_the_documents_show():
    # data/sample_people.csv as docs/people.md groups it: Anna Smith (5)
    # and Thomas Wright (10) alone.
    sample = pd.read_csv(os.path.join(ROOT, "data", "sample_people.csv"), dtype=str, keep_default_na=False)
    grouped = ovrin.group(sample, fields=["given", "surname"], with_=["dob"], explain=True)
    members = grouped.dropna(subset=["group"]).groupby("group")["id"].apply(list).tolist()
    assert members == [["1", "3"], ["2", "4"], ["6", "9"], ["7", "8"], ["11", "12"]]
    assert grouped.index.equals(sample.index) and grouped.attrs["ovrin"]["with"][0]["kind"] == "date"
    assert grouped.loc[0, "explain"].startswith("weakest pair: rows 0 and 2: given exact")


def test_values_that_are_not_text_are_converted():
    frame = PEOPLE.assign(dob=pd.to_datetime(PEOPLE["dob"]), year=[1984, 1984, 1950, 1950, 1977, 1977, np.nan])
    as_text = PEOPLE.assign(year=["1984", "1984", "1950", "1950", "1977", "1977", ""])
    for with_ in (["dob"], ["year"]):
        assert ovrin.group(frame, fields=["given", "surname"], with_=with_)["group"].equals(
            ovrin.group(as_text, fields=["given", "surname"], with_=with_)["group"])
    mixed = PEOPLE.assign(surname=pd.Series(["Smith-Jones", 42, None, np.nan, "Garcia", "Garcia", "Smith"],
                                            dtype=object))
    assert ovrin.group(mixed, fields=["given", "surname"])["group"].notna().sum() >= 2


def test_names_in_other_scripts_are_spelled_in_latin_letters():
    frame = pd.DataFrame({"given": ["Łukasz", "Lukasz", "Юрий", "Yuriy", "😀"],
                          "surname": ["Wałęsa", "Walesa", "Яковлев", "Yakovlev", "😀"],
                          "dob": ["1970-01-02", "1970-01-02", "1965-05-05", "1965-05-05", "1970-01-02"]})
    with pytest.warns(UserWarning, match="no spelling in Latin letters"):
        grouped = ovrin.group(frame, fields=["given", "surname"], with_=["dob"])
    assert grouped["group"].fillna(0).tolist() == [1, 1, 2, 2, 0]


@pytest.mark.parametrize("call, error", [
    (lambda: ovrin.group(PEOPLE, threshold=1.5), ValueError),
    (lambda: ovrin.group(PEOPLE, jobs=0), ValueError),
    (lambda: ovrin.group(PEOPLE, with_=[f"dob{i}" for i in range(9)]), (KeyError, ValueError)),
    (lambda: ovrin.group(PEOPLE.assign(group=1)), ValueError),
    (lambda: ovrin.group(PEOPLE["given"]), TypeError),
])
def test_options_out_of_range_are_refused(call, error):
    with pytest.raises(error):
        call()


def test_nicknames_none_and_a_table(tmp_path):
    frame = pd.DataFrame({"given": ["Robert", "Bob"], "surname": ["Quackenbush", "Quackenbush"],
                          "dob": ["1960-02-02", "1960-02-02"]})
    options = dict(fields=["given", "surname"], with_=["dob"])
    assert ovrin.pairs(frame, **options)["given_level"].tolist() == ["alike"]
    assert ovrin.pairs(frame, nicknames=False, **options)["given_level"].tolist() != ["alike"]
    table = tmp_path / "names.csv"
    table.write_text("name1,relationship,name2\nrobert,has_nickname,bob\n", encoding="utf-8")
    assert ovrin.pairs(frame, nicknames=table, **options)["given_level"].tolist() == ["alike"]
    table.write_text("name1,relationship\nrobert\n", encoding="utf-8")
    with pytest.raises(ValueError, match="nickname table"):
        ovrin.pairs(frame, nicknames=table, **options)


def test_ctrl_c_stops_a_long_group(make_people, tmp_path):
    path = tmp_path / "people.csv"
    subprocess.run([make_people, "group", "7", "150000", path], check=True)
    script = textwrap.dedent(f"""
        import sys, pandas as pd, ovrin
        df = pd.read_csv({str(path)!r}, dtype=str, keep_default_na=False)
        print("started", flush=True)
        try:
            ovrin.group(df, fields=["given", "surname"], with_=["dob"], jobs=1)
            print("finished")
        except KeyboardInterrupt:
            print("interrupted")
    """)
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True,
                             env=dict(os.environ))
    assert child.stdout.readline().strip() == "started"
    time.sleep(1.0)
    child.send_signal(signal.SIGINT)
    out, _ = child.communicate(timeout=300)
    assert out.strip() == "interrupted"
