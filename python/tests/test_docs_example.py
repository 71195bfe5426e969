"""The example of docs/python.md runs as it stands there and prints what the
page says it prints."""

import os
import re
import subprocess
import sys

DOCS = os.environ.get("MOVREL_DOCS_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "docs"))


def blocks(kind):
    with open(os.path.join(DOCS, "python.md"), encoding="utf-8") as page:
        return re.findall(r"^```" + kind + r"\n(.*?)^```$", page.read(), re.S | re.M)


def test_the_documented_example_prints_what_the_page_says():
    [example] = blocks("python")
    [printed] = blocks("text")
    result = subprocess.run([sys.executable, "-c", example], capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout == printed
