#!/usr/bin/env python3
"""Runs the commands that README.md and docs/ show, and compares what they print with the docs.

    check_doc_commands.py SOURCE_DIR BUILD_DIR

Every fenced block of the docs tagged `console` is a transcript:

    $ build/release/host/quarrin --version      <- a command (a trailing backslash continues it)
    quarrin 12.0 ...                            <- what it prints, as the docs show it
    [exit 2]                                    <- its exit status, when it is not 0

The first line shown must be the first line the command prints (standard output, or standard
error when the command prints nothing there); every further line shown must appear in that order
in what it prints; `...` stands for lines left out. Commands run in a fresh directory that links
the top of the repository, with `build/release` pointing at BUILD_DIR, `quarrin` on the PATH, a
registry and TMPDIR of their own and no display (Qt's offscreen platform).

A command in a block tagged `sh` is one the docs present as working: it is run the same way and
must exit with 0, unless it is listed, with the reason it cannot run here (it needs a display,
installs packages, runs the whole suite ...), in not-run.txt beside this script. So no command of
the docs escapes the check. Synopses and other text go in untagged blocks.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
FENCE = re.compile(r"^```(\w*)\n(.*?)^```", re.M | re.S)
EXIT = re.compile(r"^\[exit (\d+)\]$")


class Transcript:
    def __init__(self, where, command):
        self.where = where
        self.command = command
        self.shown = []
        self.status = 0


def doc_files(source):
    return [source / "README.md"] + sorted((source / "docs").glob("*.md"))


def logical_lines(text):
    """Lines of a block with backslash continuations joined."""
    lines, pending = [], ""
    for line in text.splitlines():
        if line.endswith("\\"):
            pending += line[:-1] + " "
            continue
        lines.append(pending + line)
        pending = ""
    if pending:
        lines.append(pending)
    return lines


def normalised(command):
    """A command without its comment and extra blanks: the key of not-run.txt."""
    command = re.sub(r"\s+#\s.*$", "", command.strip())
    return " ".join(command.split())


def read_blocks(source):
    transcripts, shown_for_reader = [], []
    for path in doc_files(source):
        text = path.read_text(encoding="utf-8")
        for match in FENCE.finditer(text):
            tag, body = match.group(1), match.group(2)
            where = f"{path.relative_to(source)}:{text[: match.start()].count(chr(10)) + 2}"
            if tag == "console":
                transcripts += read_transcript(where, body)
            elif tag == "sh":
                shown_for_reader += [Transcript(where, line) for line in logical_lines(body) if normalised(line)]
    return transcripts, shown_for_reader


def read_transcript(where, body):
    transcripts = []
    for line in logical_lines(body):
        if line.startswith("$ "):
            transcripts.append(Transcript(where, line[2:].strip()))
        elif not transcripts:
            raise SystemExit(f"{where}: a console block starts with output instead of a '$ ' command")
        elif EXIT.match(line.strip()):
            transcripts[-1].status = int(EXIT.match(line.strip()).group(1))
        elif line.strip():
            transcripts[-1].shown.append(line.rstrip())
    return transcripts


def read_not_run():
    listed = {}
    for number, line in enumerate((HERE / "not-run.txt").read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        command, _, reason = line.partition(" ## ")
        if not reason.strip():
            raise SystemExit(f"not-run.txt:{number}: no reason given after ' ## '")
        listed[normalised(command)] = reason.strip()
    return listed


def workplace(source, build):
    """A directory that looks like the top of the repository, with build/release = BUILD_DIR."""
    root = Path(tempfile.mkdtemp(prefix="doc-commands-"))
    for entry in source.iterdir():
        if entry.name not in ("build", ".git"):
            (root / entry.name).symlink_to(entry)
    (root / "build").mkdir()
    (root / "build" / "release").symlink_to(build)
    (root / "tmp").mkdir(mode=0o700)
    return root


def environment(root, build):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LANG", "LC_ALL")}
    env.update(
        PATH=f"{build / 'host'}:{env.get('PATH', '/usr/bin:/bin')}",
        MOVREL_REGISTRY=str(root / "tmp" / "registry.json"),
        TMPDIR=str(root / "tmp"),
        HOME=str(root / "tmp"),
        QT_QPA_PLATFORM="offscreen",
        LANG="C.UTF-8",
    )
    return env


def run(transcript, root, env):
    result = subprocess.run(
        ["bash", "-c", transcript.command], cwd=root, env=env, capture_output=True, text=True, timeout=120
    )
    printed = (result.stdout or result.stderr).splitlines()
    return result.returncode, printed, result.stderr


def mismatch(transcript, status, printed):
    if status != transcript.status:
        return f"exit status {status}, the docs say {transcript.status}"
    if not transcript.shown:
        return None
    if not printed or printed[0] != transcript.shown[0]:
        return f"first line {printed[0] if printed else '(nothing)'!r}, the docs show {transcript.shown[0]!r}"
    rest = iter(printed[1:])
    for line in transcript.shown[1:]:
        if line.strip() == "...":
            continue
        if not any(candidate == line for candidate in rest):
            return f"the docs show {line!r}, which it does not print (in this order)"
    return None


def main():
    source, build = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    transcripts, shown_for_reader = read_blocks(source)
    not_run = read_not_run()
    failures = []
    shown = {normalised(t.command) for t in shown_for_reader}
    failures += [f"not-run.txt: `{c}` is no longer shown in the docs" for c in not_run if c not in shown]
    transcripts += [t for t in shown_for_reader if normalised(t.command) not in not_run]

    root = workplace(source, build)
    env = environment(root, build)
    for transcript in transcripts:
        status, printed, errors = run(transcript, root, env)
        problem = mismatch(transcript, status, printed)
        if problem:
            failures.append(f"{transcript.where}: `{transcript.command}`: {problem}\n    stderr: {errors.strip()[:400]}")
    shutil.rmtree(root)
    print(f"{len(transcripts)} commands run, {len(not_run)} listed as not run here")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
