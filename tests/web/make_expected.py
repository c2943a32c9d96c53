#!/usr/bin/env python3
"""What the native calllink prints for the workbench page's test corpus, written as a script for the page.

Usage: make_expected.py CALLLINK CASES_TXT BUILD_FORMS_JSON OUT_JS DOC...

The corpus: every link of the end-to-end case table and of the docs, each explained as text and as
JSON, and the build forms (tests/web/build_forms.json), each as the arguments of "calllink build" that
the page's form stands for. calllink runs under C.UTF-8, so numbers read with "." and texts come out as
UTF-8; the page is set to "." too.
"""
import json
import os
import re
import subprocess
import sys


def links_of_cases(path):
    with open(path, encoding="utf-8") as cases:
        return [line[len("link: "):].rstrip("\n") for line in cases if line.startswith("link: ")]


def links_of_doc(path):
    with open(path, encoding="utf-8") as doc:
        text = doc.read()
    # Links in code spans and in double quotes (the examples of calllink explain).
    found = re.findall(r"`([a-z][a-z0-9+.-]*://[^`\s]*)`", text)
    found += re.findall(r'"([a-z][a-z0-9+.-]*://[^"\s]*)"', text)
    return found


def build_arguments(form):
    """The arguments the page's form stands for: typed values are the type word around the value."""
    words = [form["command"], form["target"]]
    # What the form holds besides the target says what its command takes (the page asks the launcher's
    # table of commands the same).
    if "filter" in form:
        words.append(form["filter"])
    if "views" in form:
        words += [view for view in form["views"] if view]
    for name, kind, value in form.get("fields", []):
        if name:
            words.append(name + "=" + (value if kind == "text" else f"{kind}({value})"))
    return ["build", "--scheme", form.get("scheme", "tarnvik"), "--"] + words


def run(calllink, arguments):
    environment = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
    result = subprocess.run([calllink] + arguments, capture_output=True, env=environment, check=False)
    return {
        "args": arguments,
        "exitCode": result.returncode,
        "stdout": result.stdout.decode("utf-8", "replace"),
        "stderr": result.stderr.decode("utf-8", "replace"),
    }


def main():
    calllink, cases, forms_path, out = sys.argv[1:5]
    links = links_of_cases(cases)
    for doc in sys.argv[5:]:
        links += links_of_doc(doc)
    links = list(dict.fromkeys(links))  # once each, in order

    commands = []
    for link in links:
        commands.append(run(calllink, ["explain", "--json", link]))
        commands.append(run(calllink, ["explain", link]))
    with open(forms_path, encoding="utf-8") as source:
        forms = json.load(source)
    checked_forms = []
    for form in forms:
        expected = run(calllink, build_arguments(form))
        commands.append(expected)
        checked_forms.append(dict(form, expected=expected))

    # "</" escaped, so that no text closes the script element the page test inlines this into.
    data = json.dumps({"commands": commands, "forms": checked_forms}, ensure_ascii=False).replace("</", "<\\/")
    with open(out, "w", encoding="utf-8") as target:
        target.write("var expected = " + data + ";\n")
    print(f"{len(links)} links, {len(forms)} forms, {len(commands)} commands")


if __name__ == "__main__":
    main()
