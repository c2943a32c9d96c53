/*
 * Turns what a check run found into text, JSON or SARIF. JudgeLink reduces one explanation to a
 * CheckedLink and leaves file, line and column for the caller to fill in. The renderers read a
 * finished CheckRun without changing it; the text and JSON ones take their totals from Count.
 * Finding words a failure once for both the text and the SARIF output. JSON and SARIF are joined
 * together by hand, so file names, links and messages go through json::String, which makes them
 * valid string literals.
 */
#include "calllink/check_report.h"

#include <map>

#include "base/hex.h"
#include "base/text.h"
#include "calllink/explanation_text.h"
#include "platform/com/variant_json.h"

namespace calllink {
namespace {

// Widens byte by byte, which is right for ASCII codes such as "box" or "error" but would split a
// UTF-8 character into several wrong ones. Other text has to be converted with Utf8ToUtf16 first.
std::string Ascii(std::string_view text) {
  return json::String(std::u16string(text.begin(), text.end()));
}

// These codes are output that scripts read, and in SARIF they serve as rule ids. The codes of the
// three failing verdicts must equal the keys of the rules map in RenderCheckSarif, or a result
// would name a rule that is not described.
const char* VerdictCode(CheckVerdict verdict) {
  switch (verdict) {
    case CheckVerdict::kReachesCrm: return "reaches-crm";
    case CheckVerdict::kBox: return "box";
    case CheckVerdict::kRefused: return "policy-refused";
    case CheckVerdict::kMangled: return "mangled-link";
  }
  return "";
}

std::u16string VerdictText(CheckVerdict verdict) {
  switch (verdict) {
    case CheckVerdict::kReachesCrm: return u"reaches the CRM";
    case CheckVerdict::kBox: return u"ends in a box";
    case CheckVerdict::kRefused: return u"refused by the policy";
    case CheckVerdict::kMangled: return u"mangled";
  }
  return {};
}

// What the repaired link leads to: a guess is never called good.
std::u16string RepairVerdict(const RepairedLink& repair) {
  // The order matters: a repaired link that still ends in a box says so first, then an uncertain
  // repair asks for confirmation, and just a certain one that gets through is said to reach the
  // CRM.
  if (!repair.reachesCrm)
    return u"the launcher shows the box " + QuotedText(repair.box.value_or(u"")) + u", because " +
           Plain(repair.reason.english);
  if (!repair.certain) return kConfirmRepairRequest.english;
  return u"the command reaches the CRM";
}

// One sentence on a link that fails, for a person and for SARIF's message.
std::u16string Finding(const CheckedLink& link) {
  switch (link.verdict) {
    case CheckVerdict::kBox:
    case CheckVerdict::kRefused:
      return u"the launcher shows the box " + QuotedText(link.box) + u", because " + Plain(link.reason);
    case CheckVerdict::kMangled:
      // The repair is dereferenced without a test because JudgeLink gives the verdict kMangled
      // only when the explanation has one. Code that sets this verdict elsewhere must set repair
      // too.
      return (link.repair->certain ? u"the link was changed on its way into the file; it most likely was "
                                   : u"the link was perhaps changed on its way into the file; it may have been ") +
             Plain(link.repair->link) + u" (" + RepairVerdict(*link.repair) + u")";
    case CheckVerdict::kReachesCrm: break;
  }
  return u"the command reaches the CRM";
}

struct Counts {
  int reaches = 0, boxes = 0, refused = 0, mangled = 0, warnings = 0;
};
// Each link adds to exactly one of the four verdict counters, so these add up to the number of
// links. Warnings are counted one by one: a link that reaches the CRM with two warnings adds 1 to
// reaches and 2 to warnings.
Counts Count(const CheckRun& run) {
  Counts c;
  for (const CheckedLink& link : run.links) {
    c.warnings += static_cast<int>(link.warnings.size());
    switch (link.verdict) {
      case CheckVerdict::kReachesCrm: ++c.reaches; break;
      case CheckVerdict::kBox: ++c.boxes; break;
      case CheckVerdict::kRefused: ++c.refused; break;
      case CheckVerdict::kMangled: ++c.mangled; break;
    }
  }
  return c;
}

std::u16string Number(int value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

bool CheckRun::Failed() const {
  for (const CheckedLink& link : links)
    if (link.verdict != CheckVerdict::kReachesCrm) return true;
  return false;
}

CheckedLink JudgeLink(const Explanation& e) {
  CheckedLink out;
  out.link = e.link;
  out.repair = e.repair;
  // The verdict and its finding already report the mangling; kept as a warning, it would show up a
  // second time and raise the warning count.
  for (const Warning& warning : e.warnings)
    if (warning.code != "mangled-link") out.warnings.push_back(warning);
  // The first match wins. A policy refusal outranks a repair, and a repair outranks the box, so a
  // link with a repair counts as mangled whether or not it would reach the CRM as it stands. With
  // none of the three the default kReachesCrm remains.
  if (e.policyRefusal) {
    out.verdict = CheckVerdict::kRefused;
  } else if (e.repair) {
    out.verdict = CheckVerdict::kMangled;
  } else if (!e.ReachesCrm()) {
    out.verdict = CheckVerdict::kBox;
  }
  // Filled whenever the launcher would show a box, whatever the verdict, so a mangled link can
  // carry these texts too. An error is appended to the reason as " (ClassName: message)".
  if (e.box) {
    out.box = *e.box;
    out.reason = e.reason.english;
    if (e.error) out.reason += u" (" + e.error->className + u": " + e.error->message + u")";
  }
  return out;
}

std::u16string RenderCheckText(const CheckRun& run) {
  std::u16string out;
  for (const CheckedLink& link : run.links) {
    out += Plain(link.file) + u":" + Number(link.line) + u":" + Number(link.column) + u": " +
           VerdictText(link.verdict) + u": " + Plain(link.link) + u"\n";
    // A link that gets through takes one line, plus its warnings; the indented finding is added
    // for failures.
    if (link.verdict != CheckVerdict::kReachesCrm) out += u"  " + Finding(link) + u"\n";
    for (const Warning& warning : link.warnings)
      out += u"  warning: " + Plain(warning.message.english) + u"\n    fix: " + Plain(warning.fix.english) + u"\n";
  }
  for (const SkippedFile& file : run.skipped)
    out += u"skipped: " + Plain(file.file) + u": " + Plain(file.reason) + u"\n";
  const Counts c = Count(run);
  out += Number(static_cast<int>(run.links.size())) + u" links in " + Number(run.files) + u" files: " +
         Number(c.reaches) + u" reach the CRM, " + Number(c.boxes) + u" end in a box, " + Number(c.refused) +
         u" refused by the policy, " + Number(c.mangled) + u" mangled; " + Number(c.warnings) + u" warnings";
  if (!run.skipped.empty()) out += u"; " + Number(static_cast<int>(run.skipped.size())) + u" files skipped";
  out += u"\n";
  return out;
}

std::string RenderCheckJson(const CheckRun& run) {
  const Counts c = Count(run);
  std::string out = "{\"files\":" + std::to_string(run.files) + ",\"links\":" + std::to_string(run.links.size()) +
                    ",\"reachCrm\":" + std::to_string(c.reaches) + ",\"boxes\":" + std::to_string(c.boxes) +
                    ",\"refused\":" + std::to_string(c.refused) + ",\"mangled\":" + std::to_string(c.mangled) +
                    ",\"failed\":" + (run.Failed() ? "true" : "false") + ",\"results\":[";
  for (std::size_t i = 0; i < run.links.size(); ++i) {
    const CheckedLink& link = run.links[i];
    if (i) out += ",";
    // The explanation is inserted unquoted because it is already a JSON object. It is empty unless
    // the Checker was told to keep it, and then null holds its place so the result stays valid
    // JSON.
    out += "{\"file\":" + json::String(link.file) + ",\"line\":" + std::to_string(link.line) +
           ",\"column\":" + std::to_string(link.column) + ",\"link\":" + json::String(link.link) +
           ",\"verdict\":" + Ascii(VerdictCode(link.verdict)) +
           ",\"explanation\":" + (link.explanationJson.empty() ? "null" : link.explanationJson) + "}";
  }
  out += "],\"skipped\":[";
  for (std::size_t i = 0; i < run.skipped.size(); ++i) {
    if (i) out += ",";
    out +=
        "{\"file\":" + json::String(run.skipped[i].file) + ",\"reason\":" + json::String(run.skipped[i].reason) + "}";
  }
  return out + "]}";
}

std::string PathAsUri(std::u16string_view path) {
  std::string utf8 = Utf16ToUtf8(path);
  for (char& c : utf8)
    if (c == '\\') c = '/';
  std::string prefix;
  if (utf8.size() >= 2 && utf8[1] == ':' && ((utf8[0] >= 'A' && utf8[0] <= 'Z') || (utf8[0] >= 'a' && utf8[0] <= 'z')))
    prefix = "file:///";
  else if (!utf8.empty() && utf8[0] == '/')
    prefix = "file://";
  std::string out = prefix;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // A colon stays bare only as the one after a drive letter. Elsewhere it turns into %3A, since
    // a colon early in a relative reference would read as the end of a URI scheme. A "%" in a file
    // name is encoded as well, to %25, so decoding gives back the real name.
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~' || c == '/' || (c == ':' && i == 1 && !prefix.empty());
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half of the byte first, then the low half: a space, 0x20, gives "2" and "0".
      out += static_cast<char>(kUpperHexDigits[c >> 4]);
      out += static_cast<char>(kUpperHexDigits[c & 15]);
    }
  }
  return out;
}

std::string RenderCheckSarif(const CheckRun& run) {
  // The rules the results name, each described once.
  std::map<std::string, std::string> rules = {
      {"box", "The launcher answers the link with an error box instead of handing it to the CRM."},
      {"policy-refused", "The [Policy] of the installation's launcher.ini refuses the link."},
      {"mangled-link", "The link was changed on its way into the file (mail, chat, wiki); a repair is shown."},
  };
  std::string results;
  // Adds one result and the comma before it when it is not the first. The link itself goes along
  // as the snippet, so a viewer can show it without opening the file.
  const auto result = [&results](const CheckedLink& link, std::string_view ruleId, const char* level,
                                 std::u16string_view message) {
    if (!results.empty()) results += ",";
    results += "{\"ruleId\":" + Ascii(ruleId) + ",\"level\":" + Ascii(level) +
               ",\"message\":{\"text\":" + json::String(message) +
               "},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":" +
               json::String(Utf8ToUtf16(PathAsUri(link.file))) +
               "},\"region\":{\"startLine\":" + std::to_string(link.line) +
               ",\"startColumn\":" + std::to_string(link.column) + ",\"snippet\":{\"text\":" + json::String(link.link) +
               "}}}}]}";
  };
  for (const CheckedLink& link : run.links) {
    if (link.verdict != CheckVerdict::kReachesCrm) result(link, VerdictCode(link.verdict), "error", Finding(link));
    for (const Warning& warning : link.warnings) {
      // emplace leaves an existing entry alone, so a code met in many links is described once. The
      // rule list has to be built after this loop, or the codes added here would be missing from
      // it.
      rules.emplace(warning.code, "A link that most likely does not mean what it says (calllink explain tells more).");
      result(link, warning.code, "warning", warning.message.english + u" (fix: " + warning.fix.english + u")");
    }
  }
  std::string ruleList;
  for (const auto& [id, description] : rules) {
    if (!ruleList.empty()) ruleList += ",";
    ruleList +=
        "{\"id\":" + Ascii(id) + ",\"shortDescription\":{\"text\":" + json::String(Utf8ToUtf16(description)) + "}}";
  }
  std::string notifications;
  // Skipped files become notifications of the tool run, not results, because they say nothing
  // about a link.
  for (const SkippedFile& file : run.skipped) {
    if (!notifications.empty()) notifications += ",";
    notifications +=
        "{\"level\":\"warning\",\"message\":{\"text\":" + json::String(u"skipped " + file.file + u": " + file.reason) +
        "},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":" +
        json::String(Utf8ToUtf16(PathAsUri(file.file))) + "}}}]}";
  }
  // columnKind tells readers to count startColumn in UTF-16 code units, so the columns in
  // CheckedLink must be counted that way or highlights shift on lines with characters beyond the
  // basic plane.
  return "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\",\"runs\":[{"
         "\"tool\":{\"driver\":{\"name\":\"calllink\",\"rules\":[" +
         ruleList +
         "]}},\"columnKind\":\"utf16CodeUnits\",\"invocations\":[{\"executionSuccessful\":true,"
         "\"toolExecutionNotifications\":[" +
         notifications + "]}],\"results\":[" + results + "]}]}";
}

}  // namespace calllink
