// The ES module calllink.mjs against the native calllink: every link of the corpus explained, every build
// form built, compared with what the console program printed (expected.js, made by make_expected.py).
// Shared by the Node run (module_node.mjs) and the Chromium run (module_page.html).

function fieldWords(form) {
  return (form.fields || [])
    .filter(([name]) => name)
    .map(([name, kind, value]) => [name, kind === "text" ? value : `${kind}(${value})`]);
}

function buildFields(form) {
  if (form.command === "edit" || form.command === "list") return form.filter;
  if (form.command === "nav") return form.views.filter(view => view);
  return fieldWords(form);
}

export function check(calllink, expected) {
  const failures = [];
  let explained = 0, built = 0;
  for (const command of expected.commands) {
    const [word, json, link] = command.args;
    if (word !== "explain" || json !== "--json" || command.args.length !== 3 || command.exitCode > 1) continue;
    const want = JSON.stringify(JSON.parse(command.stdout));
    let got;
    try {
      got = JSON.stringify(calllink.explain(link));
    } catch (error) {
      got = String(error);
    }
    if (got !== want) failures.push({ link, want, got });
    ++explained;
  }
  for (const form of expected.forms) {
    const native = form.expected;
    let got;
    try {
      const result = calllink.build(form.command, form.target, buildFields(form), { scheme: form.scheme || "tarnvik" });
      got = { link: result.link, explanation: JSON.stringify(result), notes: result.notes };
    } catch (error) {
      got = { error: error.name, message: error.message };
    }
    if (native.exitCode === 0) {
      const link = native.stdout.replace(/\n$/, "");
      const notes = [...native.stderr.matchAll(/^note: (.*)$/gm)].map(match => match[1]);
      if (got.link !== link || got.explanation !== JSON.stringify(calllink.explain(link)) ||
          JSON.stringify(got.notes) !== JSON.stringify(notes))
        failures.push({ form: form.args || form, link, notes, got });
    } else if (got.error !== "BuildError" || !native.stderr.includes(got.message)) {
      failures.push({ form, native: native.stderr, got });
    }
    ++built;
  }
  // The decimal separator of those who click decides what float(2,75) is.
  const comma = calllink.explain("tarnvik://new/ADDRESS?X=float(2,75)", { decimalSeparator: "," });
  const point = calllink.explain("tarnvik://new/ADDRESS?X=float(2,75)", { decimalSeparator: "." });
  if (comma.reachesCrm !== true || point.reachesCrm !== false) failures.push({ separator: [comma, point] });
  // Asked for German, the texts for people are German; the codes and the links stay.
  const mangled = "<tarnvik://new/ADDRESS?NAME=Kurz&amp;CITY=Kiel>";
  const english = calllink.explain(mangled);
  const german = calllink.explain(mangled, { language: "de" });
  const codes = explanation => JSON.stringify(explanation.warnings.map(warning => warning.code));
  if (codes(german) !== codes(english) || german.repair.link !== english.repair.link ||
      german.warnings[0].fix !== "der Link lautete höchstwahrscheinlich: tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel" ||
      !german.repair.changes.some(change => change.message.startsWith("HTML-Entitäten")))
    failures.push({ german });
  const germanBuild = calllink.build("new", "ADDRESS", { RATE: "float(2.75)" }, { language: "de" });
  if (germanBuild.link !== "tarnvik://new/ADDRESS?RATE=float(275E-2)" ||
      !germanBuild.notes.some(note => note.startsWith("geschrieben: RATE=float(2.75) als RATE=float(275E-2)")))
    failures.push({ germanBuild: germanBuild.notes });
  try {
    calllink.explain(mangled, { language: "fr" });
    failures.push({ language: "fr was taken" });
  } catch (error) {
    if (!(error instanceof TypeError)) failures.push({ language: String(error) });
  }
  return { explained, built, failures };
}
