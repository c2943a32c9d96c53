// The launcher's link rules as an ES module (calllink.mjs): what the console's "calllink explain --json"
// prints, as objects.

/** An automation value as the reference CRM's journal writes it. */
export interface AutomationValue {
  vt: "EMPTY" | "ERROR" | "BSTR" | "I4" | "R8" | "DATE" | "BOOL" | "UI1[]" | "VARIANT[]" | string;
  v?: string | number | boolean | AutomationValue[];
}

export interface PredictedCall {
  /** "ICrmForm.NewRecord", ... */
  call: string;
  args: AutomationValue[];
  /** Present when the call happens only on a condition ("when exactly one record matches"). */
  when?: string;
}

export interface Warning {
  code: string;
  message: string;
  fix: string;
}

export interface RepairChange {
  code: string;
  message: string;
  /** false: a guess, which a person confirms before the repaired link is called good. */
  certain: boolean;
}

export interface Repair {
  link: string;
  certain: boolean;
  changes: RepairChange[];
  /** The verdict on the repaired link; never true for a guess (certain: false). */
  reachesCrm?: boolean;
  /** A guess comes with this request instead of a verdict. */
  confirm?: string;
  box?: string;
  reason?: string;
}

export interface NewRecordItem {
  name: string;
  use: "line" | "field" | "deferred" | "link";
  written: string;
  text: string;
}

export interface Explanation {
  link: string;
  segments: string[];
  route: "record" | "navigator" | "invalid";
  command?: string;
  table?: string;
  parameterText?: string;
  form?: string;
  new?: {
    form: "record" | "e-mail";
    parameters: string;
    items: NewRecordItem[];
    fields: { names: AutomationValue; values: AutomationValue };
    deferred: { names: AutomationValue; values: AutomationValue };
    startsNow: boolean;
  };
  edit?: { identifier?: AutomationValue; statement?: string; listParameters?: string };
  view?: { component: string; items: { name: string; value: string }[]; parameters: string };
  nav?: {
    name: string;
    identifier: boolean;
    condition?: string;
    levels?: { level: number; keyword: string; condition: string }[];
  };
  calls: PredictedCall[];
  /** true when the command is handed to the CRM; false when the launcher shows a box first. */
  reachesCrm: boolean;
  /** The box the launcher shows (German, as shown) and why. */
  box?: string;
  reason?: string;
  error?: { class: string; message: string; log: string };
  policy?: { rule: string; detail: string; log: string };
  repair?: Repair;
  warnings: Warning[];
}

export interface ExplainOptions {
  /** The decimal separator float(...) values are read with, as on the computers of those who click. */
  decimalSeparator?: "," | ".";
  /**
   * The language of the texts for people: warnings' message and fix, the repair's changes, reason and
   * confirm, the calls' when (and build's notes). Default "en". Codes, links and the launcher's boxes
   * (German, as shown) stay as they are.
   */
  language?: "en" | "de";
}

export interface BuildOptions extends ExplainOptions {
  /** The link's scheme; default "tarnvik". */
  scheme?: string;
}

/** explain's object for the built link, with build's notes. */
export interface BuiltLink extends Explanation {
  readonly notes: string[];
}

/** A build refused: the link format cannot carry the texts, or the launcher would not run the link. */
export class BuildError extends Error {
  readonly stderr: string;
  readonly exitCode: number;
}

/** What the launcher does with a link: the object "calllink explain --json LINK" prints. */
export function explain(link: string, options?: ExplainOptions): Explanation;

/**
 * The link that makes the CRM receive exactly these texts, explained.
 * fields: for new and view an object or [name, value] pairs; for edit the filter or "0x" identifier,
 * for list the condition;
 * for nav the view keywords of the path.
 */
export function build(
  command: "new" | "view" | "edit" | "list" | "nav",
  table: string,
  fields?: Record<string, string> | [string, string][] | string | string[],
  options?: BuildOptions,
): BuiltLink;

/**
 * calllink's command line, as the console program answers it (explain and build); `language` ("en" by
 * default) that of explain's JSON texts and build's notes.
 */
export function run(args: string[], language?: "en" | "de"): { exitCode: number; stdout: string; stderr: string };
