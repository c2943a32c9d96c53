// calllink against the real launcher and the reference CRM:
// - every case of the end-to-end table goes through `calllink explain --json` too, and the calls it
//   predicts (NewRecord, NewEMail, SetParameters, Open, OpenRecord) agree with the CRM's journal;
// - links written by `calllink build` make the CRM receive exactly the texts they were built from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/case_runner.h"
#include "tests/e2e/case_table.h"
#include "tests/e2e/driver.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

// One finished run of calllink; exitCode is -1 when it ran into the timeout, which no test here
// accepts.
struct Calllink {
  int exitCode;
  std::string out, err;
};

Calllink RunCalllink(std::vector<std::string> arguments) {
  ProcessCommand command;
  command.program = CALLLINK_BINARY;
  command.arguments = std::move(arguments);
  // A fixed UTF-8 locale, so that links and texts with umlauts do not depend on the locale of the
  // machine running the tests.
  command.environment["LC_ALL"] = "C.UTF-8";
  command.timeout = std::chrono::milliseconds(20000);
  const ProcessResult result = RunProcess(command);
  return {result.timedOut ? -1 : result.exitCode, result.stdoutText, result.stderrText};
}

// Just enough JSON for calllink's own output: the raw text of a member, the elements of an array.
// Returns the position just past the value that starts at `at`.
std::size_t SkipValue(std::string_view text, std::size_t at) {
  // Depth counts the brackets opened since `at`. In {"a":1,"b":[2]} a start at the 1 (index 5)
  // returns 6, the comma, while a start at the [ (index 11) returns 14, just past the ]. A bare
  // number or literal thus ends on its delimiter, and a string, object or array ends behind its
  // own last character.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Steps over the escaped character, so that \" does not end the string. Brackets and commas
      // inside a string never reach the depth count.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      else
        continue;
    } else if (c == '"') {
      inString = true;
      continue;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      // A closing bracket at depth 0 belongs to the enclosing object or array and ends a bare
      // value such as true.
      if (depth == 0) return i;
      --depth;
    } else if (c == ',' && depth == 0) {
      return i;
    }
    if (depth == 0 && !inString) {
      // A string, object or array just ended at i.
      if (c == '"' || c == '}' || c == ']') return i + 1;
    }
  }
  return text.size();
}

// The members of an object, raw, in order.
std::vector<std::pair<std::string, std::string>> Members(std::string_view object) {
  std::vector<std::pair<std::string, std::string>> members;
  std::size_t at = 1;  // after "{"
  while (at < object.size() && object[at] == '"') {
    const std::size_t keyEnd = object.find('"', at + 1);
    // Relies on compact JSON: the value follows the colon directly, and the next key follows the
    // comma. With a space before a key the loop would stop there and drop the remaining members.
    // An empty text yields no members, so lookups can be nested without checking each level.
    const std::size_t valueStart = keyEnd + 2;  // after the colon
    const std::size_t valueEnd = SkipValue(object, valueStart);
    members.emplace_back(std::string(object.substr(at + 1, keyEnd - at - 1)),
                         std::string(object.substr(valueStart, valueEnd - valueStart)));
    at = valueEnd;
    if (at < object.size() && object[at] == ',') ++at;
  }
  return members;
}

// The value stays raw: a string keeps its quotes and escapes. An absent member gives an empty
// text, while an empty JSON string gives two quotes, so empty() on the result tells whether the
// member is there.
std::string Member(std::string_view object, std::string_view key) {
  for (auto& [name, value] : Members(object))
    if (name == key) return value;
  return {};
}

std::vector<std::string> Elements(std::string_view array) {
  std::vector<std::string> elements;
  std::size_t at = 1;  // after "["
  while (at < array.size() && array[at] != ']') {
    const std::size_t end = SkipValue(array, at);
    elements.emplace_back(array.substr(at, end - at));
    at = end;
    if (at < array.size() && array[at] == ',') ++at;
  }
  return elements;
}

// A call that explain expects the CRM to receive. It is conditional when explain gives it a "when"
// member, and the comparison may then pass over it.
struct Prediction {
  std::string name;
  std::string pattern;  // the arguments as a glob: stand-ins for the CRM's answers match anything
  bool conditional;
};

std::string Replace(std::string text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text. Otherwise replacing * by \* would find its own
  // asterisk again and never finish.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

std::string ArgumentsPattern(std::string args) {
  args = Replace(args, "*", "\\*");
  // Any reading of the clock, to the millisecond.
  std::string anyTime = "\"yyyy-mm-ddThh:nn:ss.zzz\"";
  for (char& c : anyTime)
    if (c >= 'a' && c <= 'z') c = '?';
  args = Replace(args, "\"<now>\"", anyTime);
  for (const char* standIn : {"<user id>", "<navigator id>", "<view id>", "<record id>", "<stored parameters>"})
    args = Replace(args, standIn, "*");
  return args;
}

// Applied to the predictions and to the journal alike, so both lists leave out the same calls and
// can be compared in order. The suffixes accept any interface, but Open counts for ICrmQuery
// alone.
bool Compared(std::string_view name) {
  for (const char* suffix : {".NewRecord", ".NewEMail", ".SetParameters", ".OpenRecord"})
    if (name.ends_with(suffix)) return true;
  return name == "ICrmQuery.Open";
}

std::vector<Prediction> Predictions(const std::string& json) {
  std::vector<Prediction> predictions;
  for (const std::string& call : Elements(Member(json, "calls"))) {
    std::string name = Member(call, "call");
    // Strips the quotes of the raw JSON string, so that the name compares equal to the journal's.
    name = name.substr(1, name.size() - 2);
    if (Compared(name))
      predictions.push_back({name, ArgumentsPattern(Member(call, "args")), !Member(call, "when").empty()});
  }
  return predictions;
}

std::string Describe(const std::vector<JournalCall>& calls) {
  std::string text;
  for (const auto& call : calls) text += "  " + call.name + " " + call.arguments + "\n";
  return text;
}

std::string Describe(const std::vector<Prediction>& predictions) {
  std::string text;
  for (const auto& p : predictions)
    text += "  " + p.name + " " + p.pattern + (p.conditional ? "   (conditional)\n" : "\n");
  return text;
}

const std::vector<E2eCase>& Cases() {
  // Loaded once on first use. The test parameters are indexes into this table, so its order must
  // stay the same throughout the process.
  static const std::vector<E2eCase> cases = LoadCaseTable(E2E_CASES_FILE, "posix");
  return cases;
}

fs::path CaseDir(const std::string& name) {
  // The process id keeps test processes running side by side out of each other's directories; the
  // name separates the runs within one process.
  return fs::temp_directory_path() / ("calllink_e2e_" + std::to_string(getpid()) + "_" + name);
}

class AgreementTest : public testing::TestWithParam<std::size_t> {};

TEST_P(AgreementTest, ExplainPredictsWhatTheCrmReceives) {
  const E2eCase& c = Cases()[GetParam()];
  SCOPED_TRACE("case [" + c.title + "] at line " + std::to_string(c.lineNumber));
  const fs::path dir = CaseDir(std::to_string(GetParam()));
  std::unique_ptr<LauncherDriver> driver = MakeNativeDriver();
  // The launcher runs first, because explain is then pointed at the launcher.ini in this run's
  // directory.
  const CaseRun run = RunCase(*driver, c, dir);

  // Judged by the launcher.ini the launcher had, its [Policy] included.
  std::vector<std::string> arguments = {"explain", "--json"};
  if (c.writeIni) arguments.insert(arguments.end(), {"--ini", (dir / "launcher.ini").string()});
  arguments.push_back(c.link.value());
  const Calllink explained = RunCalllink(arguments);
  // Exit codes 0 and 1 are both verdicts, checked against reachesCrm below. Anything else, the -1
  // of a timeout included, leaves no output worth parsing, so the test stops here.
  ASSERT_TRUE(explained.exitCode == 0 || explained.exitCode == 1) << explained.err;
  ASSERT_TRUE(explained.out.starts_with("{")) << explained.out << explained.err;
  const bool reachesCrm = Member(explained.out, "reachesCrm") == "true";
  EXPECT_EQ(explained.exitCode, reachesCrm ? 0 : 1);
  const std::vector<Prediction> predicted = Predictions(explained.out);
  std::vector<JournalCall> received;
  for (const JournalCall& call : run.journal.calls)
    if (Compared(call.name)) received.push_back(call);

  // Every call the CRM received was predicted, in order, with its arguments; a prediction that depends
  // on the CRM's answers may be passed over.
  std::size_t next = 0;
  // Walks both lists with `next` as the position in the predictions. Predicted A (conditional), B,
  // C and received B, C: A does not match B and is skipped, B and C are then used up, and next
  // ends at 3. A conditional prediction that does match is used up like a certain one.
  for (const JournalCall& call : received) {
    while (next < predicted.size() && predicted[next].conditional &&
           !(predicted[next].name == call.name && GlobMatch(predicted[next].pattern, call.arguments)))
      ++next;
    // Fatal, because the checks below index predicted[next]; running out of predictions means the
    // CRM received a call explain did not list.
    ASSERT_LT(next, predicted.size()) << "not predicted: " << call.name << " " << call.arguments << "\npredicted:\n"
                                      << Describe(predicted) << "received:\n"
                                      << Describe(received);
    // A certain prediction is not skipped, so a missing or swapped call shows up here as a
    // mismatch. The checks are not fatal, and the walk goes on with the next pair.
    EXPECT_EQ(predicted[next].name, call.name);
    EXPECT_TRUE(GlobMatch(predicted[next].pattern, call.arguments))
        << "predicted: " << predicted[next].pattern << "\nreceived:  " << call.arguments;
    ++next;
  }
  // A link the launcher answers before the CRM is asked anything is one explain refuses too, and a policy
  // refusal names its rule.
  if (c.exactCallNames && c.exactCallNames->empty()) {
    EXPECT_FALSE(reachesCrm) << explained.out;
    // The first message box tells a policy refusal from other refusals. The check works both ways:
    // explain has to name a policy for such a box and must not name one for a different box or
    // none.
    const bool policyBox = !c.boxes.empty() && c.boxes.front().starts_with("Ihr Administrator");
    EXPECT_EQ(!Member(explained.out, "policy").empty(), policyBox) << explained.out;
  }
  // Where neither a fault nor an answer of the CRM ends the command early, every certain call came.
  if (reachesCrm && c.faults.empty() && c.boxes.empty()) {
    // `next` stands behind the last prediction matched above, so what remains did not arrive and
    // has to be conditional.
    for (; next < predicted.size(); ++next)
      EXPECT_TRUE(predicted[next].conditional)
          << "predicted, not received: " << predicted[next].name << " " << predicted[next].pattern << "\nreceived:\n"
          << Describe(received);
  }
  // After a failure the directory stays behind, so that the files of the run can be looked at.
  if (!HasFailure()) fs::remove_all(dir);
}

std::string CaseName(const testing::TestParamInfo<std::size_t>& info) {
  std::string name;
  // GoogleTest accepts only letters, digits and underscores in a parameter name. The cast matters
  // for the bytes of non-ASCII titles, since isalnum is undefined for negative values. Titles "a
  // b" and "a-b" both become a_b; the index put in front keeps the names unique.
  for (char ch : Cases()[info.param].title) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return std::to_string(info.param) + "_" + name;
}

// The cases that start the launcher with a link.
std::vector<std::size_t> LinkCases() {
  std::vector<std::size_t> indexes;
  // Cases without a link have to be left out, since the test body calls link.value(), which throws
  // on an empty optional.
  for (std::size_t i = 0; i < Cases().size(); ++i)
    if (Cases()[i].link) indexes.push_back(i);
  return indexes;
}

INSTANTIATE_TEST_SUITE_P(Table, AgreementTest, testing::ValuesIn(LinkCases()), CaseName);

// The comparison passes trivially for a case where nothing is predicted and nothing received. This
// test demands that at least 61 links of the table are judged to reach the CRM. It runs explain
// without --ini, so a case's own launcher.ini is not passed here.
TEST(AgreementTest, CoversTheTable) {
  int reaching = 0;
  for (const E2eCase& c : Cases())
    if (c.link && RunCalllink({"explain", c.link->c_str()}).exitCode == 0) ++reaching;
  EXPECT_GT(reaching, 60);
}

// Links written by build, run by the launcher: the journal holds exactly the texts built from.
TEST(BuiltLinks, HandTheCrmExactlyTheirTexts) {
  // Each row holds the arguments after "build" and one call the journal must contain. The texts
  // are full of characters with a meaning in links: "%25" in KEYWORD has to arrive as %25 and not
  // as a bare percent sign. In the calendar row "X="y" is split at its first equals sign, into the
  // name "X and the value "y".
  const struct {
    std::vector<std::string> build;
    std::string call;
    std::string arguments;  // the journal's JSON array, exactly
  } cases[] = {
      {{"new", "ADDRESS", "NAME=Grün & Partner", "CITY=Lübeck", "COMPANY=50% Rabatt/x?y#z+ \"q\" 😀\r\nZeile 2"},
       "ICrmForm.NewRecord",
       R"j([{"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"NAME"},{"vt":"BSTR","v":"CITY"},{"vt":"BSTR","v":"COMPANY"}]},)j"
       R"j({"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"Grün & Partner"},{"vt":"BSTR","v":"Lübeck"},)j"
       R"j({"vt":"BSTR","v":"50% Rabatt/x?y#z+ \"q\" 😀\r\nZeile 2"}]}])j"},
      {{"new", "APPOINTMENT", "START_DT=datetime(2018-05-14T09:00:00)", "KEYWORD=Jahres&gespräch %25"},
       "ICrmForm.NewRecord",
       R"j([{"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"START_DT"},{"vt":"BSTR","v":"KEYWORD"}]},)j"
       R"j({"vt":"VARIANT[]","v":[{"vt":"DATE","v":"2018-05-14T09:00:00.000"},)j"
       R"j({"vt":"BSTR","v":"Jahres&gespräch %25"}]}])j"},
      {{"new", "ADDRESS", "TemplateGUID=0xDC000000000000000000000000000010", "NAME=a&b=c"},
       "ICrmForm.SetParameters",
       R"j([{"vt":"BSTR",)j"
       R"j("v":"|F|=TABLENAME\r\nADDRESS\r\n|F|=TEMPLATEGUID\r\n0xDC000000000000000000000000000010\r\n"}])j"},
      {{"new", "EMAILSTORE", "SUBJECT=Grüße & mehr"},
       "ICrmEMailForm.NewEMail",
       R"j([{"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"SUBJECT"}]},)j"
       R"j({"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"Grüße & mehr"}]}])j"},
      {{"view", "pKvoxCalendar.KvoxCalendarView", "Q=a&b", "Ort=Köln/Süd", "\"X=\"y\""},
       "ICrmView.SetParameters",
       R"j([{"vt":"BSTR","v":"|F|=Q\r\na&b\r\n|F|=Ort\r\nKöln/Süd\r\n|F|=\"X\r\n\"y\"\r\n\r\n"}])j"},
      {{"edit", "ADDRESS", "NAME = 'Müller' AND COMPANY LIKE '%&%'"},
       "ICrmQuery.Open",
       R"j([{"vt":"BSTR",)j"
       R"j("v":"SELECT DISTINCT RGUID FROM ADDRESS WHERE NAME = 'Müller' AND COMPANY LIKE '%&%'"},)j"
       R"j({"vt":"BOOL","v":true}])j"},
      {{"edit", "ADDRESS", "0x0A0B"}, "ICrmForm.OpenRecord", R"j([{"vt":"UI1[]","v":"0A0B"}])j"},
      {{"nav", "Büro Nord"}, "ICrmView.SetParameters", R"j([{"vt":"BSTR","v":"|F|=Ort\r\nBüro Nord"}])j"},
      {{"nav", "Sales", "Region", "North"},
       "ICrmView.SetParameters",
       R"j([{"vt":"BSTR","v":"|F|=TableName\r\nADDRESS\r\n|F|=WHERESTR\r\nCITY = 'Kiel'"}])j"},
  };
  int index = 0;
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"build"};
    arguments.insert(arguments.end(), c.build.begin(), c.build.end());
    const Calllink built = RunCalllink(arguments);
    SCOPED_TRACE("calllink build " + c.build[0] + " " + c.build[1] + " -> " + built.out);
    ASSERT_EQ(built.exitCode, 0) << built.err;
    // The output is the link and a line break; just that one character is cut off below, so that
    // it does not become part of the link.
    ASSERT_TRUE(built.out.ends_with("\n"));

    E2eCase launch;
    launch.link = built.out.substr(0, built.out.size() - 1);
    const fs::path dir = CaseDir("built_" + std::to_string(index++));
    std::unique_ptr<LauncherDriver> driver = MakeNativeDriver();
    const CaseRun run = RunCase(*driver, launch, dir);
    // A link that build wrote must not make the launcher show any message box.
    EXPECT_EQ(run.launch.boxes, std::vector<std::string>{});
    bool found = false;
    // Other calls may surround the expected one, but name and arguments must match in the same
    // call, character for character.
    for (const JournalCall& call : run.journal.calls) found |= call.name == c.call && call.arguments == c.arguments;
    EXPECT_TRUE(found) << "no " << c.call << " " << c.arguments << "\njournal:\n" << Describe(run.journal.calls);
    // HasFailure covers the whole test, so after one failing row the directories of the later rows
    // are kept as well.
    if (!HasFailure()) fs::remove_all(dir);
  }
}

}  // namespace

namespace {

// The JSON string calllink wrote, as text: its own escapes only (\" \\ \r \n \t and \u00XX).
std::string JsonText(std::string_view quoted) {
  std::string text;
  // Leaves out the first and last character, the quotes. A missing member, passed in as an empty
  // text, gives an empty text.
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] != '\\') {
      text += quoted[i];
      continue;
    }
    const char e = quoted[++i];
    if (e == 'u') {
      text += static_cast<char>(std::stoi(std::string(quoted.substr(i + 1, 4)), nullptr, 16));
      i += 4;
    } else {
      // An escaped quote or backslash stands for itself.
      text += e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
  }
  return text;
}

// What the CRM received, the clock's readings aside.
std::vector<std::string> Received(const CaseRun& run) {
  std::vector<std::string> calls;
  for (const JournalCall& call : run.journal.calls) calls.push_back(call.name + " " + call.arguments);
  return calls;
}

}  // namespace

// Links as mail programs and gateways hand them on: the link explain repairs them to makes the CRM
// receive what the link before the damage makes it receive. A guessed repair comes without the verdict
// "reaches the CRM", and with a request to confirm it.
TEST(RepairedLinks, HandTheCrmWhatTheOriginalHands) {
  // Rows that leave out `certain` expect a repair explain is sure of. The =3D rows show the
  // difference: together with a line broken after "=" the repair counts as certain, while =3D
  // alone is only a guess. An unmatched closing bracket at the end is a guess too.
  const struct {
    std::string original;
    std::string mangled;
    bool certain = true;
  } cases[] = {
      {"tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel", "tarnvik://new/ADDRESS?NAME=Kurz&amp;CITY=Kiel"},
      {"tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel", "<tarnvik://new/ADDRESS?NAME=Kurz&\r\n CITY=Kiel>."},
      {"tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel", "tarnvik://new/ADDRESS?NAME=Kurz%0D%0A&CITY=Kiel"},
      {"tarnvik://edit/ADDRESS/NAME%20=%20'M%C3%BCller'", "tarnvik://edit/ADDRESS/NAME%20=%20‘M%C3%BCller’"},
      {"tarnvik://edit/ADDRESS/NAME%20=%20'M%C3%BCller'", "„tarnvik://edit/ADDRESS/NAME%2 0=%20'M%C3%BCller'“"},
      {"tarnvik://nav/Sales/Region/North",
       "https://eur01.safelinks.protection.outlook.com/?url=tarnvik%3A%2F%2Fnav%2FSales%2FRegion%2FNorth&data=05"},
      {"tarnvik://new/ADDRESS?NAME=Neue%2520Firma%2520GmbH&CITY=Kiel",
       "tarnvik://new/ADDRESS?NAME=3DNeue%2520Firma%2520Gm=\r\nbH&CITY=3DKiel"},
      {"tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel", "tarnvik://new/ADDRESS?NAME=3DKurz&CITY=3DKiel", false},
      {"tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel",
       "https://urldefense.com/v3/__tarnvik://new/ADDRESS?NAME=Kurz*CITY=Kiel__;Jg!!Abc-x9$"},
      {"tarnvik://new/ADDRESS?NAME=Kurz&CITY=L%25C3%25BCbeck",
       "<tarnvik://new/ADDRESS?NAME=Kurz&CITY=L%25C3%25BCbeck|Kunde Kurz>"},
      {"tarnvik://edit/ADDRESS/NAME%20=%20'Kurz'", "[Kunde](tarnvik://edit/ADDRESS/NAME%20=%20'Kurz')."},
      {"tarnvik://nav/Sales/Region/North", "tarnvik://nav/Sales/Region/North).", false},
      {"tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel",
       "[Kunde](https://urldefense.com/v3/__tarnvik://new/ADDRESS?NAME=3DKurz*CI=\r\nTY=3DKiel__;Jg!!abc$)."},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mangled);
    const Calllink explained = RunCalllink({"explain", "--json", c.mangled});
    const std::string repair = Member(explained.out, "repair");
    ASSERT_FALSE(repair.empty()) << explained.out;
    EXPECT_EQ(Member(repair, "certain"), c.certain ? "true" : "false");
    // For a guess the member must be absent, not false: Member gives an empty text only when there
    // is no such member.
    EXPECT_EQ(Member(repair, "reachesCrm"), c.certain ? "true" : "");
    EXPECT_EQ(Member(repair, "confirm").empty(), c.certain);
    const std::string repaired = JsonText(Member(repair, "link"));
    // Not fatal: even when the repaired link is spelled differently, the runs below still show
    // whether the CRM receives the same calls.
    EXPECT_EQ(repaired, c.original);

    std::unique_ptr<LauncherDriver> driver = MakeNativeDriver();
    // Both runs use the same driver and the same default case and differ only in link and
    // directory, so a difference in the journals comes from the link.
    E2eCase launch;
    launch.link = repaired;
    const fs::path repairedDir = CaseDir("repaired_" + std::to_string(index));
    const CaseRun fromRepaired = RunCase(*driver, launch, repairedDir);
    launch.link = c.original;
    const fs::path originalDir = CaseDir("original_" + std::to_string(index++));
    const CaseRun fromOriginal = RunCase(*driver, launch, originalDir);
    EXPECT_EQ(fromRepaired.launch.boxes, fromOriginal.launch.boxes);
    EXPECT_EQ(Received(fromRepaired), Received(fromOriginal));
    // Two empty journals would also compare equal, so at least one call must have arrived.
    EXPECT_FALSE(Received(fromRepaired).empty());
    if (!HasFailure()) {
      fs::remove_all(repairedDir);
      fs::remove_all(originalDir);
    }
  }
}
