#!/usr/bin/env python3
"""Runs two POSIX builds of the launcher over the same links and compares what each leaves behind: the
boxes (standard error), the log lines (without their time stamps) and the reference CRM's journal.

  scripts/differential.py OLD_BUILD NEW_BUILD [--corpus N] [--seed S] [--expect-changed WORD ...]

OLD_BUILD and NEW_BUILD are native build folders (build/native of two checkouts). The links are those of
tests/e2e/cases.txt (with each case's INI lines and faults) and N generated ones (default 3000): every
command word in several letter cases and a few that are none, tables, parameter texts with encodings,
NULs, quotes, "&", typed values and identifiers, each run without a policy and under a few policies.
Links whose command word is one of --expect-changed (compared ignoring case) may differ; any other
difference is printed and makes the exit code 1. Example, the launcher of main against this checkout's:

  git -C /work/main archive HEAD | (mkdir -p /tmp/old && tar -x -C /tmp/old)
  (cd /tmp/old && cmake --preset native && cmake --build --preset native -j8)
  python3 scripts/differential.py /tmp/old/build/native build/native --expect-changed list
"""
import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "..", "tests", "e2e", "cases.txt")


def load_cases(path):
    """The links of the case table, with their INI lines and faults (the posix build's keys)."""
    cases, case = [], None
    with open(path, encoding="utf-8") as table:
        for raw in table:
            line = raw.rstrip("\n")
            if line.startswith("["):
                case = {"title": line, "link": None, "ini": [], "faults": ""}
                cases.append(case)
                continue
            if case is None or ": " not in line and not line.endswith(":"):
                continue
            key, _, value = line.partition(":")
            value = value[1:] if value.startswith(" ") else value
            if key.startswith("windows."):
                continue
            key = key.removeprefix("posix.")
            if key == "link":
                case["link"] = value
            elif key == "ini":
                case["ini"].append(value)
            elif key == "faults":
                case["faults"] = value
    return [c for c in cases if c["link"] is not None]


def ini_text(lines, log_path):
    """The launcher.ini the case table would write: [Logging] with Level=DEBUG unless a case says."""
    logging, sections, current = [], {}, None
    for line in lines:
        if line == "none":
            return None
        if line.startswith("[") and line.endswith("]"):
            current = line
            sections.setdefault(current, [])
        elif current is None:
            logging.append(line)
        else:
            sections[current].append(line)
    if not any(line.lower().startswith("level=") for line in logging):
        logging.insert(0, "Level=DEBUG")
    logging.append("FilePath=" + log_path)
    text = "[Logging]\n" + "\n".join(logging) + "\n"
    for name, body in sections.items():
        text += name + "\n" + "\n".join(body) + "\n"
    return text


WORDS = ["new", "edit", "view", "nav", "list", "NEW", "Edit", "VIEW", "Nav", "LIST", "List", "lists", "open",
         "navi", "", "ne%77", "li st"]
TABLES = ["ADDRESS", "APPOINTMENT", "DOCUMENT", "EMAILSTORE", "emailstore", "QXFILE", "pKvoxCalendar.KvoxCalendarView",
          "pQXRoxList.QXRoxList", "A-B", "ADD%52ESS", "", "Sales", "0x0A0B", "Nowhere"]
PIECES = ["NAME='Arndt'", "CITY='Hamburg'", "CITY%20LIKE%20'H%25'", "1=1", "0x0A0B", "0X0a", "0x0A0", "0xZZ",
          "NAME=Kurz", "KEYWORD=Planung", "START_DT=datetime(2018-05-14T09:00:00)", "A=1&B=2", "A=1&", "&&",
          "%00", "%2500", "%26", "%2526", "%22Q=a%26b%22", "Link=a,b", "TemplateGUID=0x0A", "x", "Region", "North",
          "%C3%BC", "%E2%80%AE", "'", "O%27Brien", "int(42)", "float(1.5)", "guid(0x0A)", "date(2018-02-30)",
          "%", "%u00FC", "/", "?", "=", " ", "+", "%0D%0A"]
POLICIES = [
    [],
    ["[Policy]", "AllowedCommands=edit, nav"],
    ["[Policy]", "AllowedTables=ADDRESS", "EditConditions=IdentifiersOnly"],
    ["[Policy]", "AllowedComponents=pKvoxCalendar.KvoxCalendarView"],
    ["[Policy]", "RefuseValues=FilePaths, BidiControls", "MaxLinkLength=60"],
]


def generated(count, seed):
    rng = random.Random(seed)
    links = []
    for i in range(count):
        word = rng.choice(WORDS)
        parts = ["x:", "", word, rng.choice(TABLES)]
        for _ in range(rng.choice([0, 1, 1, 1, 2, 3])):
            parts.append("".join(rng.choice(PIECES) for _ in range(rng.randint(0, 4))))
        separator = rng.choice(["/", "/", "?"])
        link = "/".join(parts[:4]) + "".join((separator if j == 4 else "/") + p for j, p in enumerate(parts[4:], 4))
        if rng.random() < 0.03:
            link = link[: rng.randint(0, len(link))]
        links.append({"title": f"[generated {i}]", "link": link, "ini": POLICIES[i % len(POLICIES)], "faults": ""})
    return links


NOW = re.compile(r'"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}"')
STAMP = re.compile(r"^[0-9][0-9./\- ]*(?:[0-9]{1,2}[:.][0-9]{2}[:.][0-9]{2}(?:[.,][0-9]{3})?)?: ")


def run(build, case, work):
    os.makedirs(work)
    launcher = os.path.join(work, "launcher")
    shutil.copy2(os.path.join(build, "launcher", "launcher"), launcher)
    log = os.path.join(work, "launch.log")
    text = ini_text(case["ini"], log)
    if text is not None:
        with open(os.path.join(work, "launcher.ini"), "w", encoding="utf-8") as ini:
            ini.write(text)
    journal = os.path.join(work, "journal.jsonl")
    environment = dict(os.environ, LC_ALL="C.UTF-8", COM_REGISTRY=os.path.join(build, "launcher", "com-registry.ini"),
                       REFCRM_DB=os.path.join(work, "crm.db"), REFCRM_JOURNAL=journal, REFCRM_FAULTS=case["faults"])
    result = subprocess.run([launcher, case["link"]], capture_output=True, env=environment, cwd=work, timeout=60,
                            check=False)
    def read(path):
        try:
            with open(path, encoding="utf-8", errors="replace") as source:
                return source.read().splitlines()
        except FileNotFoundError:
            return []
    today = __import__("datetime").date.today().isoformat()
    calls = [NOW.sub(lambda m: '"<now>"' if m.group(0)[1:11] == today else m.group(0), line) for line in read(journal)]
    return {
        "exit": result.returncode,
        "boxes": result.stderr.decode("utf-8", "replace").splitlines(),
        "log": [STAMP.sub("", line) for line in read(log)],
        "journal": calls,
    }


def command_word(link):
    parts = re.split(r"[/?]", link)
    return parts[2].lower() if len(parts) >= 4 else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--corpus", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=20180514)
    parser.add_argument("--expect-changed", nargs="*", default=[])
    arguments = parser.parse_args()
    arguments.old, arguments.new = os.path.abspath(arguments.old), os.path.abspath(arguments.new)
    cases = load_cases(CASES) + generated(arguments.corpus, arguments.seed)
    expected = {word.lower() for word in arguments.expect_changed}
    root = tempfile.mkdtemp(prefix="differential_")
    same = changed_as_expected = 0
    unexpected = []
    for index, case in enumerate(cases):
        old = run(arguments.old, case, os.path.join(root, f"{index}_old"))
        new = run(arguments.new, case, os.path.join(root, f"{index}_new"))
        if old == new:
            same += 1
        elif command_word(case["link"]) in expected:
            changed_as_expected += 1
        else:
            unexpected.append({"case": case, "old": old, "new": new})
    shutil.rmtree(root, ignore_errors=True)
    print(f"{len(cases)} links: {same} alike, {changed_as_expected} differ as expected "
          f"({', '.join(sorted(expected)) or 'none'}), {len(unexpected)} differ otherwise")
    for difference in unexpected[:20]:
        print(json.dumps(difference, ensure_ascii=False, indent=1))
    return 1 if unexpected else 0


if __name__ == "__main__":
    sys.exit(main())
