"""calllink check's machine-readable outputs, from the real program over the fixture tree: the JSON a
script reads and the SARIF 2.1.0 a code-scanning tool reads (what that format requires of a log, a run,
its tool and each result), and the exit codes beside them."""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def run(calllink, *arguments):
    done = subprocess.run([calllink, "check", *arguments], capture_output=True, timeout=60)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def check_sarif(log, tree):
    assert log["version"] == "2.1.0", log.get("version")
    assert "sarif-2.1.0" in log["$schema"]
    assert isinstance(log["runs"], list) and len(log["runs"]) == 1
    run_ = log["runs"][0]
    driver = run_["tool"]["driver"]
    assert driver["name"] == "calllink"
    rule_ids = [rule["id"] for rule in driver["rules"]]
    assert len(rule_ids) == len(set(rule_ids)), rule_ids
    for rule in driver["rules"]:
        assert rule["shortDescription"]["text"]
    results = run_["results"]
    assert results, "no results"
    for result in results:
        assert result["ruleId"] in rule_ids, result["ruleId"]
        assert result["level"] in ("error", "warning", "note", "none")
        assert isinstance(result["message"]["text"], str) and result["message"]["text"]
        assert result["locations"], result
        for location in result["locations"]:
            physical = location["physicalLocation"]
            uri = physical["artifactLocation"]["uri"]
            assert uri.startswith("file:///"), uri
            region = physical["region"]
            assert isinstance(region["startLine"], int) and region["startLine"] >= 1
            assert isinstance(region["startColumn"], int) and region["startColumn"] >= 1
    by_rule = {}
    for result in results:
        region = result["locations"][0]["physicalLocation"]["region"]
        uri = result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]
        by_rule.setdefault(result["ruleId"], []).append((uri[len("file://" + tree) + 1:], region["startLine"],
                                                         region["startColumn"]))
    assert sorted(by_rule["box"]) == [("intranet/index.html", 6, 13), ("intranet/team/wiki.md", 5, 10)], by_rule
    assert by_rule["mangled-link"] == [("notes.txt", 3, 28)], by_rule
    notes = run_["invocations"][0]["toolExecutionNotifications"]
    skipped = sorted(n["locations"][0]["physicalLocation"]["artifactLocation"]["uri"].rsplit("/", 1)[1] for n in notes)
    assert skipped == ["broken.txt", "logo.png"], skipped


def main():
    calllink, fixtures = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree")
        shutil.copytree(fixtures, tree, symlinks=True)
        os.symlink(os.path.join(tree, "missing-target.txt"), os.path.join(tree, "broken.txt"))

        code, out, err = run(calllink, "--sarif", tree)
        assert code == 1, (code, err)
        check_sarif(json.loads(out), tree)
        assert "skipped" in err

        code, out, _ = run(calllink, "--json", tree)
        assert code == 1
        report = json.loads(out)
        assert (report["files"], report["links"], report["boxes"], report["mangled"]) == (4, 10, 2, 1), report
        for result in report["results"]:
            explanation = result["explanation"]
            assert explanation["link"] == result["link"]
            assert explanation["reachesCrm"] == (result["verdict"] == "reaches-crm") or result["verdict"] == "mangled-link"
        assert sorted(os.path.basename(s["file"]) for s in report["skipped"]) == ["broken.txt", "logo.png"]

        code, out, _ = run(calllink, "--sarif", os.path.join(tree, "welcome.eml"))
        assert code == 0 and json.loads(out)["runs"][0]["results"] == []
        code, _, err = run(calllink, "--sarif", "--json", tree)
        assert code == 2 and "usage" in err
    print("ok")


if __name__ == "__main__":
    main()
