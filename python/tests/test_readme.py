"""The README's pandas example runs, and prints what its comments say."""

import contextlib
import io
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def test_the_readme_example_runs_as_written(monkeypatch):
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    code = re.search(r"<!-- python example -->\n```python\n(.*?)```", readme, re.S).group(1)
    assert len(code.strip().splitlines()) <= 12
    monkeypatch.chdir(ROOT)
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "README.md", "exec"), {})
    printed = out.getvalue()
    # Each "# ..." after a print is the line it prints.
    for expected in re.findall(r"print\(.*\)\s+#\s*(.+)", code):
        assert expected.strip() in printed
    assert "Brien" in printed and "<NA>" in printed
