"""calllink check over a generated tree of 10 000 files (HTML, e-mail, Markdown, text; five links each,
every link a different one, so that nothing is explained twice): files and links per second.

    python3 bench/check_timing.py [build/native/calllink/calllink] [FILES] [RUNS]
"""
import os
import subprocess
import sys
import tempfile
import time


def link(n):
    kinds = [
        "tarnvik://new/ADDRESS?NAME=M%25C3%25BCller%20{n}&CITY=Kiel",
        "tarnvik://edit/ADDRESS/0x{n:032X}",
        "tarnvik://edit/ADDRESS/NAME='Kunde {n}'",
        "tarnvik://view/pQXRoxList.QXRoxList?Table=ADDRESS&Filter=ID%3D{n}",
        "tarnvik://nav/Vertrieb/Kunden {n}",
    ]
    return kinds[n % len(kinds)].format(n=n)


def write_tree(root, files):
    n = 0
    for i in range(files):
        folder = os.path.join(root, "d%03d" % (i // 100))
        os.makedirs(folder, exist_ok=True)
        links = [link(n + k) for k in range(5)]
        n += 5
        kind = i % 4
        if kind == 0:
            body = "<html><body>\n" + "".join('<p>Text <a href="%s">Link</a></p>\n' % l.replace("&", "&amp;") for l in links)
            name = "page%05d.html" % i
        elif kind == 1:
            body = ("From: a@example.org\r\nSubject: Links\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" +
                    "".join("Bitte klicken: %s\r\n" % l for l in links))
            name = "mail%05d.eml" % i
        elif kind == 2:
            body = "# Seite\n\n" + "".join("- [Link](%s)\n" % l for l in links)
            name = "wiki%05d.md" % i
        else:
            body = "".join("Siehe %s.\n" % l for l in links)
            name = "notes%05d.txt" % i
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="") as f:
            f.write(body)
    return n


def main():
    calllink = sys.argv[1] if len(sys.argv) > 1 else "build/native/calllink/calllink"
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    with tempfile.TemporaryDirectory() as root:
        links = write_tree(root, files)
        times = []
        for _ in range(runs):
            start = time.perf_counter()
            code = subprocess.run([calllink, "check", root], stdout=subprocess.DEVNULL).returncode
            times.append(time.perf_counter() - start)
            # Every generated link reaches the CRM: exit code 0.
            assert code == 0, code
        times.sort()
        median = times[len(times) // 2]
        print("%d files, %d links: median %.3f s of %d runs (%.3f .. %.3f): %.0f files/s, %.0f links/s" %
              (files, links, median, runs, times[0], times[-1], files / median, links / median))


if __name__ == "__main__":
    main()
