"""Helpers of the package's tests: the command run, a CSV read as it reads it."""

import subprocess

import pandas as pd


def run_command(command, *args, check=True):
    """The command's stdout, as text."""
    done = subprocess.run([command, *args], capture_output=True, check=False)
    if check and done.returncode not in (0, 1):
        raise AssertionError(f"{command} {' '.join(args)}: status {done.returncode}: {done.stderr.decode()}")
    return done


def read_texts(path):
    """A CSV as the command reads it: every field text as it stands, an
    empty one empty."""
    return pd.read_csv(path, dtype=str, keep_default_na=False)
