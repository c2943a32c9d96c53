/*
 * Turns the arguments of one console command into a printed explanation of a single call link. The
 * loop only collects options and the link. After it the link's presence is checked, the policy is
 * fetched through the reader passed in, and Explain does the judging. The result goes to
 * output.out as text or JSON, and the exit code follows the verdict on the link as given, even
 * when a repaired link would fare better.
 */
#include "base/text.h"
#include "calllink/command.h"
#include "calllink/explanation.h"
#include "calllink/explanation_json.h"
#include "calllink/explanation_text.h"

namespace calllink {
namespace {

constexpr std::u16string_view kExplainUsage =
    u"usage: calllink explain [--json] [--ini PATH] LINK\n"
    u"  shows what the launcher would do with LINK, without a CRM; exit code 0 when the command reaches\n"
    u"  the CRM, 1 when the launcher answers it with an error box first\n"
    u"  --ini PATH  judge the link by the [Policy] of this launcher.ini (default: the one beside the launcher)\n"
    u"examples:\n"
    u"  calllink explain \"tarnvik://new/ADDRESS?NAME=M%25C3%25BCller&CITY=Kiel\"\n"
    u"  calllink explain --ini launcher.ini \"tarnvik://edit/ADDRESS/NAME='Kurz'\"\n";

int UsageError(CommandOutput& output, std::u16string_view problem) {
  // The qualification picks the four-argument function of the enclosing namespace; the unqualified
  // name would find this two-argument one first.
  return calllink::UsageError(output, u"explain", problem, kExplainUsage);
}

}  // namespace

// An empty readPolicy is allowed: --ini is then refused and a default-constructed LinkPolicy
// judges the link.
int RunExplainCommand(const Arguments& arguments, CommandOutput& output, const PolicyReader& readPolicy) {
  bool asJson = false;
  const std::u16string* link = nullptr;
  const std::u16string* ini = nullptr;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    if (!optionsEnded && argument == u"--json") {
      asJson = true;
    } else if (!optionsEnded && argument == u"--ini") {
      if (i + 1 == arguments.size()) return UsageError(output, u"--ini needs a path");
      if (!readPolicy) return UsageError(output, u"--ini: there are no files to read here");
      // The next argument is taken as the path whatever it looks like, even "--json". A repeated
      // --ini overrides the earlier one.
      ini = &arguments[++i];
    } else if (!optionsEnded && (argument == u"--help" || argument == u"-h")) {
      output.out += kExplainUsage;
      return kExitOk;
    } else if (!optionsEnded && argument == u"--") {
      // From here on a leading "-" no longer marks an option, so a link that begins with one can
      // be given.
      optionsEnded = true;
    } else if (!optionsEnded && !argument.empty() && argument[0] == u'-') {
      return UsageError(output, u"unknown option \"" + argument + u"\"");
    } else if (link) {
      return UsageError(output,
                        u"one link only (put the link in double quotes: the shell splits it at spaces and \"&\")");
    } else {
      link = &argument;
    }
  }
  if (!link) return UsageError(output, u"no link given");

  LinkPolicy policy;
  if (readPolicy) {
    std::u16string problem;
    if (!readPolicy(ini, policy, problem)) return UsageError(output, problem);
  }
  const Explanation explanation = Explain(*link, policy);
  output.out += asJson ? Utf8ToUtf16(RenderJson(explanation)) + u"\n" : RenderText(explanation);
  return explanation.ReachesCrm() ? kExitOk : kExitFailed;
}

}  // namespace calllink
