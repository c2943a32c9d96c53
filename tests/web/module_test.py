#!/usr/bin/env python3
"""calllink.mjs in headless Chromium against the native calllink: the module and its checks served over
HTTP (a browser loads ES modules from a server, not from file://), the report read from the page.

Usage: module_test.py MODULE_DIR EXPECTED_JS WORK
"""
import functools
import http.server
import json
import os
import shutil
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_test import page_report  # noqa: E402


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".mjs": "text/javascript"})

    def log_message(self, *arguments):
        pass


def main():
    module_dir, expected_js, work = sys.argv[1:4]
    site = os.path.join(work, "site")
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)
    here = os.path.dirname(os.path.abspath(__file__))
    for path in (os.path.join(module_dir, "calllink.mjs"), os.path.join(module_dir, "calllink-core.mjs"), expected_js,
                 os.path.join(here, "module_checks.mjs"), os.path.join(here, "module_page.html")):
        shutil.copy(path, site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        url = f"http://127.0.0.1:{server.server_address[1]}/module_page.html"
        report = page_report(work, url)
    finally:
        server.shutdown()
    if report is None:
        return 1
    failures = report["failures"]
    print(f"{report.get('explained')} links explained, {report.get('built')} forms built; {len(failures)} disagree")
    for failure in failures[:20]:
        print(json.dumps(failure, ensure_ascii=False, indent=1))
    return 1 if failures or not report.get("explained") or not report.get("built") else 0


if __name__ == "__main__":
    sys.exit(main())
