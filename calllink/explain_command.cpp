/*
 * Parses the arguments of "calllink explain", has the link explained and appends the result to the
 * command's output as text or JSON. The loop collects options and the link; after it the policy is
 * read, the decimal separator set, the link explained and the scheme warning added, in that order.
 * The separator is process-wide state, so it is changed for the length of one call and then put
 * back.
 */
#include <optional>

#include "base/text.h"
#include "calllink/command.h"
#include "calllink/explanation.h"
#include "calllink/explanation_json.h"
#include "calllink/explanation_text.h"
#include "calllink/scheme_warning.h"
#include "platform/format_settings.h"

namespace calllink {
namespace {

constexpr std::u16string_view kExplainUsage =
    u"usage: calllink explain [--json] [--ini PATH] [--decimal-separator , | .] LINK\n"
    u"  shows what the launcher would do with LINK, without a CRM; exit code 0 when the command reaches\n"
    u"  the CRM, 1 when the launcher answers it with an error box first\n"
    u"  --ini PATH  judge the link by the [Policy] of this launcher.ini (default: the one beside the launcher)\n"
    u"  --decimal-separator , | .\n"
    u"              read float(...) values as a user with this decimal separator does (default: this\n"
    u"              machine's)\n"
    u"examples:\n"
    u"  calllink explain \"tarnvik://new/ADDRESS?NAME=M%25C3%25BCller&CITY=Kiel\"\n"
    u"  calllink explain --ini launcher.ini \"tarnvik://edit/ADDRESS/NAME='Kurz'\"\n"
    u"  calllink explain --decimal-separator , \"tarnvik://new/ADDRESS?RATE=float(2,75)\"\n";

int UsageError(CommandOutput& output, std::u16string_view problem) {
  return calllink::UsageError(output, u"explain", problem, kExplainUsage);
}

// The separator float(...) is read with, for one explanation.
class ScopedDecimalSeparator {
 public:
  // The old separator is saved in the initializer, before the body overwrites it. Without a value
  // nothing changes, and the destructor writes back what was there.
  explicit ScopedDecimalSeparator(std::optional<char16_t> separator)
      : saved_(platform::ProcessFormatSettings().decimalSeparator) {
    if (separator) platform::ProcessFormatSettings().decimalSeparator = *separator;
  }
  ~ScopedDecimalSeparator() { platform::ProcessFormatSettings().decimalSeparator = saved_; }
  // A copy would write the saved separator back a second time, at the end of its own life.
  ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
  ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

 private:
  char16_t saved_;
};

}  // namespace

int RunExplainCommand(const Arguments& arguments, CommandOutput& output, const PolicyReader& readPolicy,
                      const SchemeLister& registeredSchemes, Language language) {
  bool asJson = false;
  const std::u16string* link = nullptr;
  const std::u16string* ini = nullptr;
  std::optional<char16_t> decimalSeparator;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    if (!optionsEnded && argument == u"--json") {
      asJson = true;
    } else if (!optionsEnded && (argument == u"--decimal-separator" || argument.starts_with(u"--decimal-separator="))) {
      std::u16string value;
      // The option's name has 19 characters, so a longer argument is the "=" form and its value
      // starts at 20. "--decimal-separator=" gives an empty value, which the test below turns
      // down.
      if (argument.size() > 19) {
        value = argument.substr(20);
      } else {
        if (i + 1 == arguments.size()) return UsageError(output, u"--decimal-separator needs \",\" or \".\"");
        value = arguments[++i];
      }
      if (value != u"," && value != u".")
        return UsageError(output, u"--decimal-separator is \",\" or \".\", not \"" + value + u"\"");
      decimalSeparator = value[0];
    } else if (!optionsEnded && argument == u"--ini") {
      if (i + 1 == arguments.size()) return UsageError(output, u"--ini needs a path");
      if (!readPolicy) return UsageError(output, u"--ini: there are no files to read here");
      // Points into arguments, as link does, so both hold as long as the caller's list. The next
      // argument is taken as the path whatever it looks like, even "--json".
      ini = &arguments[++i];
    } else if (!optionsEnded && (argument == u"--help" || argument == u"-h")) {
      output.out += kExplainUsage;
      return kExitOk;
    } else if (!optionsEnded && argument == u"--") {
      // From here on an argument beginning with "-" is taken as the link.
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
  // Tests the pointer, not the text: an empty argument counts as a link and goes on to Explain.
  if (!link) return UsageError(output, u"no link given");

  LinkPolicy policy;
  if (readPolicy) {
    std::u16string problem;
    if (!readPolicy(ini, policy, problem)) return UsageError(output, problem);
  }
  // Needs a name: an unnamed temporary would put the old separator back at the end of this line,
  // before Explain reads float(...) values.
  const ScopedDecimalSeparator separator(decimalSeparator);
  Explanation explanation = Explain(*link, policy);
  if (registeredSchemes)
    if (std::optional<Warning> warning = UnregisteredSchemeWarning(*link, registeredSchemes()))
      explanation.warnings.push_back(std::move(*warning));
  output.out += asJson ? Utf8ToUtf16(RenderJson(explanation, language)) + u"\n" : RenderText(explanation);
  // The exit code follows the link as given; a repair that would reach the CRM does not change it.
  return explanation.ReachesCrm() ? kExitOk : kExitFailed;
}

}  // namespace calllink
