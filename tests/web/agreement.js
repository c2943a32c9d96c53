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
    if (document.body.dataset.ready !== "true") failures.push({ page: "not ready (opened with #%E0)" });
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
    // The workbench's small things: "Copied." goes when the link changes; a typed field says its form;
    // Build explains what it built.
    fill({ command: "new", target: "ADDRESS", fields: [["NAME", "text", "Kurz"], ["START", "datetime", ""]] });
    if (!/2026-12-31T14:30:00/.test(byId("fields").lastElementChild.querySelector(".field-value").placeholder))
      failures.push({ hint: "a datetime field shows no example of its form" });
    type(byId("fields").lastElementChild.querySelector(".field-value"), "2026-12-31T14:30:00");
    byId("copied").textContent = "Copied.";
    type(byId("fields").firstElementChild.querySelector(".field-value"), "Lang");
    if (byId("copied").textContent !== "") failures.push({ copied: "still shown after the link changed" });
    const built = byId("link").textContent;
    byId("explain-built").click();
    if (byId("explain-link").value !== built || !byId("verdict").classList.contains("ok"))
      failures.push({ explainBuilt: built, explained: byId("explain-link").value });
    // A guessed repair: a request to confirm it, never the verdict that it reaches the CRM.
    type(byId("explain-link"), "tarnvik://nav/Sales/Region/North).");
    const guess = byId("repair");
    if (guess.hidden || !guess.querySelector(".confirm") || guess.textContent.includes(byId("verdict").textContent) ||
        !guess.textContent.includes("tarnvik://nav/Sales/Region/North"))
      failures.push({ guess: "a guessed repair is not shown as one", repair: guess.textContent });
    // The German page: the notes, fixes and repairs that come from the launcher's C++ are German too.
    type(byId("language"), "de");
    fill({ command: "new", target: "ADDRESS",
           fields: [["RATE", "float", "2.75"], ["CITY", "text", "Kiel"], ["CITY", "text", "Lübeck"]] });
    const german = shownMessages();
    const wantedGerman = [
      "geschrieben: RATE=float(2.75) als RATE=float(275E-2): Ziffern und ein Exponent werden unter jedem " +
        "Dezimaltrennzeichen gleich gelesen (Behebung: nichts zu tun",
      "CITY ist mehr als einmal angegeben: das Feld behält seine erste Stelle und den letzten Wert " +
        "(Behebung: Geben Sie jedes Feld nur einmal an)",
    ];
    for (const wanted of wantedGerman)
      if (!german.some(message => message.startsWith(wanted))) failures.push({ germanNote: wanted, shown: german });
    // What the link format cannot carry, in German under the part it concerns.
    type(byId("target"), "A B");
    const refusal = "Tabelle \"A B\": Leerzeichen und Steuerzeichen lassen sich nicht undekodiert schreiben";
    if (byId("notes-target").textContent !== refusal) failures.push({ germanRefusal: byId("notes-target").textContent });
    type(byId("explain-link"), "<tarnvik://new/ADDRESS?NAME=Kurz&amp;CITY=Kiel>.");
    const germanRepair = byId("repair").textContent, germanWarnings = byId("warnings").textContent;
    if (!germanRepair.includes("HTML-Entitäten wie &amp; (der Link wurde aus dem Quelltext einer HTML-Mail kopiert)") ||
        !germanWarnings.includes("der Link wurde auf dem Weg zum Klick verändert: ") ||
        !germanWarnings.includes("(Behebung: der Link lautete höchstwahrscheinlich: " + repaired + ")"))
      failures.push({ germanRepair, germanWarnings });
    type(byId("language"), "en");
    show({ commands: expected.commands.length, forms: expected.forms.length, failures });
  }
})();
