// Runs inside the workbench page (page_test.py inlines it after the page's own scripts, with the
// expected outputs of the native calllink): every command through calllink.run, then every build form
// filled in field by field as a person would. The result goes into a "test-result" element, as JSON.
"use strict";
(function () {
  const byId = id => document.getElementById(id);
  function type(element, value) {
    element.focus();
    element.value = value;
    element.dispatchEvent(new Event(element.tagName === "SELECT" ? "change" : "input", { bubbles: true }));
  }
  function show(result) {
    const pre = document.createElement("pre");
    pre.id = "test-result";
    pre.textContent = JSON.stringify(result);
    document.body.appendChild(pre);
  }

  function fill(form) {
    type(byId("command"), form.command);
    type(byId("target"), form.target);
    if ("filter" in form) type(byId("filter"), form.filter);
    if ("views" in form) type(byId("views"), form.views.join("\n"));
    for (const button of Array.from(byId("fields").querySelectorAll(".remove"))) button.click();
    for (const [name, kind, value] of form.fields || []) {
      byId("add-field").click();
      const row = byId("fields").lastElementChild;
      type(row.querySelector(".field-name"), name);
      type(row.querySelector(".field-type"), kind);
      type(row.querySelector(".field-value"), value);
    }
    type(byId("scheme"), form.scheme || "tarnvik");
  }

  function shownMessages() {
    return Array.from(document.querySelectorAll("#build .note, #build .refusal")).map(element => element.textContent);
  }

  calllink.ready.then(() => {
    try {
      check();
    } catch (error) {
      show({ failures: [String(error.stack || error)] });
    }
  }, error => show({ failures: [String(error)] }));

  function check() {
    const failures = [];
    type(byId("separator"), ".");
    for (const command of expected.commands) {
      const got = calllink.run(command.args);
      if (got.exitCode !== command.exitCode || got.stdout !== command.stdout || got.stderr !== command.stderr)
        failures.push({ args: command.args, expected: command, got });
    }
    for (const form of expected.forms) {
      fill(form);
      const link = byId("link").textContent;
      const wanted = form.expected.exitCode === 0 ? form.expected.stdout.replace(/\n$/, "") : "";
      const messages = shownMessages();
      const missing = [];
      for (const note of form.expected.stderr.matchAll(/^note: (.*)$/gm))
        if (!messages.some(message => message.startsWith(note[1]))) missing.push(note[1]);
      const refusal = form.expected.stderr.match(/^calllink build: the link format cannot carry this: (.*)$/m);
      if (refusal && !messages.includes(refusal[1])) missing.push(refusal[1]);
      if (link !== wanted || missing.length !== 0) failures.push({ form, link, wanted, missing, messages });
    }
    // A link as a mail program passed it on: the Explain view shows the link it most likely was, and its
    // button explains that one.
    const repaired = "tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel";
    type(byId("explain-link"), "<tarnvik://new/ADDRESS?NAME=Kurz&amp;CITY=Kiel>.");
    const repair = byId("repair");
    if (repair.hidden || !repair.textContent.includes(repaired) || !repair.querySelector("button"))
      failures.push({ mangled: "repair not shown", repair: repair.textContent });
    else repair.querySelector("button").click();
    if (byId("explain-link").value !== repaired || !byId("repair").hidden)
      failures.push({ mangled: "the repaired link is not explained", link: byId("explain-link").value });
    show({ commands: expected.commands.length, forms: expected.forms.length, failures });
  }
})();
