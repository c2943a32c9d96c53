#!/usr/bin/env python3
"""The workbench page in headless Chromium, from file://, with nothing fetched.

  page_test.py agreement PAGE EXPECTED_JS AGREEMENT_JS WORK_DIR
      the page's calllink.run and its Build form against the native calllink's outputs
  page_test.py screenshots PAGE WORK_DIR
      one screenshot of each mode, each checked to show more than a blank page
  page_test.py installation PAGE CHECK_JS WORK_DIR
      the page installed beside the installation's settings (calllink-workbench-settings.js, as the MSI
      writes it), and without them: the scheme it builds and expects
"""
import fcntl
import json
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import time
import urllib.parse
import zlib


def chromium_command(work, *arguments):
    profile = os.path.join(work, "profile")
    shutil.rmtree(profile, ignore_errors=True)
    return [
        shutil.which("chromium") or "chromium", "--headless=new", "--no-sandbox", "--disable-gpu",
        "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
        "--disable-default-apps", "--lang=en-US", f"--user-data-dir={profile}", *arguments,
    ]


def chromium(work, *arguments):
    return subprocess.run(chromium_command(work, *arguments), capture_output=True, text=True, timeout=180,
                          check=False)


class DevTools:
    """Chromium's DevTools protocol over --remote-debugging-pipe: it reads commands from its descriptor 3
    and writes answers to its descriptor 4, each a JSON text ended by a NUL."""

    def __init__(self, work):
        commands_read, self.commands = os.pipe()
        self.answers, answers_write = os.pipe()
        # Above 9, so that neither end is already the 3 or 4 bash puts them on (sh takes only one digit).
        low = (commands_read, answers_write)
        commands_read, answers_write = (fcntl.fcntl(fd, fcntl.F_DUPFD, 10) for fd in low)
        for fd in low:
            os.close(fd)
        self.stderr = open(os.path.join(work, "chromium.log"), "w+", encoding="utf-8", errors="replace")
        place = f'exec "$@" 3<&{commands_read} 4>&{answers_write} {commands_read}<&- {answers_write}>&-'
        self.process = subprocess.Popen(
            ["bash", "-c", place, "bash", *chromium_command(work, "--remote-debugging-pipe", "about:blank")],
            stdin=subprocess.DEVNULL, stdout=self.stderr, stderr=self.stderr,
            pass_fds=(commands_read, answers_write), start_new_session=True)
        os.close(commands_read)
        os.close(answers_write)
        self.buffer = b""
        self.next_id = 0

    def call(self, method, session=None, deadline=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.buffer:
                if deadline is not None and time.monotonic() > deadline:
                    raise TimeoutError(method)
                ready, _, _ = select.select([self.answers], [], [], 1.0)
                if ready:
                    chunk = os.read(self.answers, 1 << 16)
                    if not chunk:
                        raise EOFError(f"chromium ended during {method}")
                    self.buffer += chunk
            text, self.buffer = self.buffer.split(b"\0", 1)
            answer = json.loads(text)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]

    def log(self):
        self.stderr.seek(0)
        return self.stderr.read()[-3000:]

    def close(self):
        # The browser's own children (renderer, GPU and zygote processes) go with it.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        os.close(self.commands)
        os.close(self.answers)
        self.stderr.close()


def element_text(work, url, element_id, seconds=150):
    """Opens url and waits, in real time, until the page holds the element; returns its text, or None with
    what chromium said. The page's own work (compiling its WebAssembly, say) takes what it takes: a
    virtual time budget would end before it on a busy machine."""
    tools = DevTools(work)
    deadline = time.monotonic() + seconds
    try:
        target = tools.call("Target.createTarget", deadline=deadline, url="about:blank")["targetId"]
        session = tools.call("Target.attachToTarget", deadline=deadline, targetId=target, flatten=True)["sessionId"]
        tools.call("Page.navigate", session, deadline, url=url)
        wait = ("new Promise(done => { const look = () => { const e = document.getElementById(%s);"
                " if (e) done(e.textContent); else setTimeout(look, 50); }; look(); })") % json.dumps(element_id)
        while True:
            try:
                result = tools.call("Runtime.evaluate", session, deadline, expression=wait, awaitPromise=True,
                                    returnByValue=True)
            except RuntimeError:
                # The page's context was replaced while the navigation went on: ask the new one.
                time.sleep(0.1)
                continue
            if "exceptionDetails" not in result:
                return result["result"]["value"], ""
            time.sleep(0.1)
    except (TimeoutError, EOFError) as error:
        return None, f"{error}\n{tools.log()}"
    finally:
        tools.close()


def write_page_with_scripts(page, scripts, test_page):
    """The page with each script file inlined before its </body>, where it runs after the page's own."""
    with open(page, encoding="utf-8") as source:
        text = source.read()
    inlined = ""
    for path in scripts:
        with open(path, encoding="utf-8") as source:
            inlined += "<script>\n" + source.read() + "\n</script>\n"
    at = text.rindex("</body>")
    with open(test_page, "w", encoding="utf-8") as target:
        target.write(text[:at] + inlined + text[at:])


def page_report(work, url, name=""):
    """The JSON a test script leaves in the page's "test-result" element, or None, said why."""
    found, said = element_text(work, url, "test-result")
    if found is None:
        print(f"{name}the page gave no result; chromium said:\n" + said)
        return None
    return json.loads(found)


def agreement(page, expected_js, agreement_js, work):
    test_page = os.path.join(work, "agreement.html")
    write_page_with_scripts(page, (expected_js, agreement_js), test_page)
    # An address part that is no percent-encoded UTF-8 must not keep the page from becoming ready.
    report = page_report(work, "file://" + test_page + "#%E0")
    if report is None:
        return 1
    failures = report["failures"]
    print(f"{report.get('commands')} commands and {report.get('forms')} forms; {len(failures)} disagree")
    for failure in failures[:20]:
        print(json.dumps(failure, ensure_ascii=False, indent=1))
    return 1 if failures or not report.get("commands") else 0


def png_colours(path):
    """The number of different pixel colours of an 8-bit RGB(A) PNG, as Chromium writes them."""
    with open(path, "rb") as source:
        data = source.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour_type = header[:4]
    assert depth == 8 and colour_type in (2, 6), f"unexpected PNG format {depth}/{colour_type}"
    step = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    previous = bytearray(stride)
    colours = set()
    for row in range(height):
        kind = raw[row * (stride + 1)]
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        for i in range(0, stride, step * 7):  # every seventh pixel is plenty to tell text from blank
            colours.add(bytes(line[i:i + 3]))
        previous = line
    return len(colours)


def screenshots(page, work):
    link = "tarnvik://new/ADDRESS?NAME=50%25%20Rabatt&CITY=Kiel"
    modes = {"build": "#build", "explain": "#explain=" + urllib.parse.quote(link, safe="")}
    failed = 0
    for mode, fragment in modes.items():
        shot = os.path.join(work, f"workbench-{mode}.png")
        if os.path.exists(shot):
            os.remove(shot)
        chromium(work, "--virtual-time-budget=10000", "--window-size=1000,1400", f"--screenshot={shot}",
                 "file://" + os.path.abspath(page) + fragment)
        colours = png_colours(shot) if os.path.exists(shot) else 0
        # A blank or unstyled page shows one or two colours; the form and its texts show many.
        print(f"{mode}: {shot}, {colours} colours")
        if colours < 8:
            failed = 1
    return failed


# The settings file as the MSI writes it (calllink/workbench_settings.cpp), or none.
SETTINGS_CASES = [
    ("installed for crmlink", '// The installation\'s settings\nwindow.calllinkInstallation = {"scheme": "crmlink"};\n',
     "crmlink"),
    ("no settings beside the page", None, "tarnvik"),
    ("settings without a scheme text", "window.calllinkInstallation = {\"scheme\": 42};\n", "tarnvik"),
]


def installation(page, check_js, work):
    failed = 0
    for number, (name, settings, scheme) in enumerate(SETTINGS_CASES):
        folder = os.path.join(work, f"case{number}")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        test_page = os.path.join(folder, "calllink-workbench.html")
        write_page_with_scripts(page, (check_js,), test_page)
        if settings is not None:
            with open(os.path.join(folder, "calllink-workbench-settings.js"), "w", encoding="utf-8") as target:
                target.write(settings)
        report = page_report(work, "file://" + test_page, f"{name}: ")
        if report is None:
            failed = 1
            continue
        other = "crmlink" if scheme == "tarnvik" else "tarnvik"
        problems = []
        if report["scheme"] != scheme:
            problems.append(f"the scheme field holds {report['scheme']!r}, not {scheme!r}")
        if not report["link"].startswith(scheme + "://"):
            problems.append(f"the built link {report['link']!r} is not of {scheme}")
        if not report["changed"].startswith("other://"):
            problems.append(f"the field changed to other builds {report['changed']!r}")
        installed = settings is not None and scheme != "tarnvik"
        if ("scheme-not-registered" in report[other]) != installed:
            problems.append(f"explain of a {other} link warns {report[other]}")
        if "scheme-not-registered" in report[scheme]:
            problems.append(f"explain of a {scheme} link warns {report[scheme]}")
        if installed and "(registered: crmlink)" not in report["shown"]:
            problems.append(f"the page's warnings do not name the registered scheme: {report['shown']!r}")
        print(f"{name}: " + ("; ".join(problems) if problems else f"builds and expects {scheme}"))
        failed = failed or bool(problems)
    return 1 if failed else 0


def main():
    mode = sys.argv[1]
    if mode == "agreement":
        page, expected_js, agreement_js, work = sys.argv[2:6]
        os.makedirs(work, exist_ok=True)
        return agreement(page, expected_js, agreement_js, work)
    if mode == "installation":
        page, check_js, work = sys.argv[2:5]
        os.makedirs(work, exist_ok=True)
        return installation(page, check_js, work)
    page, work = sys.argv[2:4]
    os.makedirs(work, exist_ok=True)
    return screenshots(page, work)


if __name__ == "__main__":
    sys.exit(main())
