// module_checks.mjs in Node: node module_node.mjs CALLLINK_MJS EXPECTED_JS
import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { check } from "./module_checks.mjs";

const calllink = await import(pathToFileURL(process.argv[2]).href);
const source = readFileSync(process.argv[3], "utf8");
const expected = JSON.parse(source.replace(/^var expected = /, "").replace(/;\s*$/, ""));
const report = check(calllink, expected);
console.log(`${report.explained} links explained, ${report.built} forms built; ${report.failures.length} disagree`);
for (const failure of report.failures.slice(0, 20)) console.log(JSON.stringify(failure, null, 1));
process.exit(report.failures.length === 0 && report.explained > 0 && report.built > 0 ? 0 : 1);
