#!/usr/bin/env python3
"""The link workbench page's size and time to ready, in Debian's headless Chromium.

  python3 bench/workbench_timing.py [PAGE] [--runs N]

PAGE defaults to build/web/web/calllink-workbench.html (cmake --preset web && cmake --build --preset web).
Each run starts Chromium with a fresh profile, opens the page from file:// and reads, over the DevTools
protocol (--remote-debugging-pipe, no driver), when the page's calllink.ready resolved, measured from the
start of navigation, and how long calllink.run(["explain", "--json", link]) takes. Goals: under 150 KB
gzip'd, ready in under 300 ms.
"""
import argparse
import gzip
import json
import os
import shutil
import statistics
import subprocess
import tempfile

LINK = "tarnvik://new/APPOINTMENT?START_DT=datetime(2018-05-14T09:00:00)&KEYWORD=Planung&NAME=50%25%20Rabatt"


class DevTools:
    """Chromium's DevTools protocol over the pipe it opens with --remote-debugging-pipe (fds 3 and 4)."""

    def __init__(self, profile):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        def pipes():
            # Through fresh descriptors first: either end may itself be 3 or 4.
            reading, writing = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.process = subprocess.Popen(
            [shutil.which("chromium") or "chromium", "--headless=new", "--no-sandbox", "--disable-gpu",
             "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
             "--disable-default-apps", f"--user-data-dir={profile}", "--remote-debugging-pipe"],
            preexec_fn=pipes, close_fds=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.next_id = 0
        self.buffer = b""
        self.events = []

    def _read(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise RuntimeError("chromium closed the pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply["result"]
            self.events.append(reply)

    def wait_for(self, method):
        while True:
            for event in self.events:
                if event.get("method") == method:
                    self.events.remove(event)
                    return event
            self.events.append(self._read())

    def close(self):
        try:
            self.call("Browser.close")
        except (RuntimeError, OSError):
            pass
        self.process.wait(timeout=30)


def one_run(page):
    with tempfile.TemporaryDirectory() as profile:
        tools = DevTools(profile)
        try:
            target = tools.call("Target.createTarget", {"url": "about:blank"})["targetId"]
            session = tools.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
            tools.call("Page.enable", session=session)
            tools.call("Page.navigate", {"url": "file://" + os.path.abspath(page)}, session=session)
            tools.wait_for("Page.loadEventFired")

            def evaluate(expression):
                result = tools.call("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                         "returnByValue": True}, session=session)
                return result["result"]["value"]

            ready = evaluate("calllink.ready.then(() => calllink.readyAt)")
            explain = evaluate("(() => { const start = performance.now();"
                               f" for (let i = 0; i < 200; ++i) calllink.run(['explain', '--json', {json.dumps(LINK)}]);"
                               " return (performance.now() - start) / 200; })()")
            return ready, explain
        finally:
            tools.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("page", nargs="?", default="build/web/web/calllink-workbench.html")
    parser.add_argument("--runs", type=int, default=7)
    arguments = parser.parse_args()
    with open(arguments.page, "rb") as source:
        data = source.read()
    print(f"page: {arguments.page}")
    print(f"size: {len(data) / 1024:.1f} KiB, gzip -9: {len(gzip.compress(data, 9)) / 1024:.1f} KiB (goal: under 150 KB)")
    readies, explains = [], []
    for _ in range(arguments.runs):
        ready, explain = one_run(arguments.page)
        readies.append(ready)
        explains.append(explain)
    print(f"ready after navigation start, {arguments.runs} fresh starts: median {statistics.median(readies):.0f} ms, "
          f"min {min(readies):.0f}, max {max(readies):.0f} (goal: under 300 ms)")
    print(f"calllink.run(explain --json): median {statistics.median(explains) * 1000:.0f} us per link")


if __name__ == "__main__":
    main()
