// The launcher's link rules as an ES module, for intranet applications that write links: the same C++
// as the console calllink and the workbench page, compiled to WebAssembly (inlined in calllink-core.mjs).
// Runs in browsers and in Node 18 or later.
//
//   import { explain, build } from "./calllink.mjs";
//   explain("tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel").reachesCrm          // true
//   build("new", "ADDRESS", { NAME: "Grün & Partner", CITY: "Lübeck" }).link
//     // "tarnvik://new/ADDRESS?NAME=Gr%25C3%25BCn%2520%2526%2520Partner&CITY=L%25C3%25BCbeck"
import createCalllinkCore from "./calllink-core.mjs";

const core = await createCalllinkCore();

function utf16(text) {
  const bytes = (text.length + 1) * 2;
  const pointer = core._malloc(bytes);
  core.stringToUTF16(text, pointer, bytes);
  return pointer;
}

// calllink's command line: {exitCode, stdout, stderr} as the console program gives them; `language`
// ("en" or "de") that of explain's JSON texts and build's notes, which the command line has no option for.
export function run(args, language = "en") {
  const pointers = args.map(arg => utf16(String(arg)));
  const list = core._malloc(Math.max(1, pointers.length) * 4);
  pointers.forEach((pointer, i) => core.setValue(list + 4 * i, pointer, "i32"));
  const languagePointer = utf16(String(language));
  const exitCode = core._calllink_run(pointers.length, list, languagePointer);
  pointers.forEach(pointer => core._free(pointer));
  core._free(list);
  core._free(languagePointer);
  return {
    exitCode,
    stdout: core.UTF8ToString(core._calllink_stdout()),
    stderr: core.UTF8ToString(core._calllink_stderr()),
  };
}

function separatorArguments(options) {
  const separator = options && options.decimalSeparator;
  if (separator === undefined) return [];
  if (separator !== "," && separator !== ".") throw new TypeError('decimalSeparator is "," or "."');
  return ["--decimal-separator", separator];
}

function languageOf(options) {
  const language = options && options.language;
  if (language === undefined) return "en";
  if (language !== "en" && language !== "de") throw new TypeError('language is "en" or "de"');
  return language;
}

// What the launcher does with a link: the object "calllink explain --json LINK" prints.
// options.decimalSeparator ("," or "."): read float(...) values as a user with it does (default ".").
// options.language ("en" or "de", default "en"): the language of the messages, fixes, reasons and
// requests in it; codes, links and the launcher's boxes stay as they are.
export function explain(link, options = {}) {
  const result = run(["explain", "--json", ...separatorArguments(options), "--", String(link)], languageOf(options));
  if (result.exitCode > 1) throw new Error(result.stderr.split("\n")[0]);
  return JSON.parse(result.stdout);
}

// A build refused: the link format cannot carry the texts, or the launcher would not run the link.
export class BuildError extends Error {
  constructor(stderr, exitCode) {
    super(stderr.split("\n")[0].replace(/^calllink build: /, ""));
    this.name = "BuildError";
    this.stderr = stderr;
    this.exitCode = exitCode;
  }
}

// The link that makes the CRM receive exactly these texts, explained: explain's object for it (its
// "link" is the link), with build's notes in the non-enumerable "notes".
//   build("new", "ADDRESS", { NAME: "Kurz" })   fields as an object or as [name, value] pairs
//   build("view", "pKvoxCalendar.KvoxCalendarView", [["Q", "a&b"]])
//   build("edit", "ADDRESS", "NAME = 'Müller'") the filter, or "0x" and the identifier
//   build("list", "ADDRESS", "CITY = 'Kiel'")   the condition
//   build("nav", "Sales", ["Region", "North"])  the view keywords of the path
// options.scheme (default "tarnvik"), options.decimalSeparator and options.language as explain's (the
// notes too are in that language).
export function build(command, table, fields = [], options = {}) {
  const words = [String(command), String(table)];
  if (typeof fields === "string") {
    words.push(fields);
  } else if (Array.isArray(fields)) {
    for (const field of fields) words.push(Array.isArray(field) ? `${field[0]}=${field[1]}` : String(field));
  } else if (fields) {
    for (const [name, value] of Object.entries(fields)) words.push(`${name}=${value}`);
  }
  const result = run(["build", "--scheme", String(options.scheme ?? "tarnvik"), "--", ...words], languageOf(options));
  if (result.exitCode !== 0) throw new BuildError(result.stderr, result.exitCode);
  const explained = explain(result.stdout.replace(/\n$/, ""), options);
  const notes = [...result.stderr.matchAll(/^note: (.*)$/gm)].map(match => match[1]);
  Object.defineProperty(explained, "notes", { value: notes, enumerable: false });
  return explained;
}
