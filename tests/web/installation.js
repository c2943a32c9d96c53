// Runs inside the workbench page (page_test.py installation inlines it): what the page made of the
// installation's settings beside it, if any. The result goes into a "test-result" element, as JSON.
"use strict";
(function () {
  const byId = id => document.getElementById(id);
  const codes = link => JSON.parse(calllink.run(["explain", "--json", link]).stdout).warnings.map(w => w.code);
  calllink.ready.then(() => {
    const result = { scheme: byId("scheme").value, link: byId("link").textContent };
    result.tarnvik = codes("tarnvik://nav/Sales");
    result.crmlink = codes("crmlink://nav/Sales");
    byId("explain-link").value = "tarnvik://nav/Sales";
    byId("explain-link").dispatchEvent(new Event("input", { bubbles: true }));
    result.shown = byId("warnings").textContent;
    // The default only: the writer may still build for another scheme.
    byId("scheme").value = "other";
    byId("scheme").dispatchEvent(new Event("input", { bubbles: true }));
    result.changed = byId("link").textContent;
    const pre = document.createElement("pre");
    pre.id = "test-result";
    pre.textContent = JSON.stringify(result);
    document.body.appendChild(pre);
  });
})();
