#include "base/error.h"
#include "base/text.h"
#include "calllink/command.h"
#include "calllink/explanation.h"
#include "calllink/explanation_text.h"
#include "calllink/locale_proof_float.h"
#include "launcher/link_encoding.h"

namespace calllink {
namespace {

constexpr std::u16string_view kBuildUsage =
    u"usage: calllink build new|view TABLE [NAME=VALUE ...] [--scheme S]\n"
    u"       calllink build edit TABLE FILTER|0xHEX [--scheme S]\n"
    u"       calllink build nav NAVIGATOR [VIEW ...] [--scheme S]\n"
    u"  prints the link that makes the CRM receive exactly these texts (default scheme: the one this\n"
    u"  installation registered, else tarnvik); float values are written to read alike under every decimal\n"
    u"  separator (2.75 as 275E-2);\n"
    u"  \"--\" ends the options, so that a later argument may begin with \"-\"\n"
    u"examples:\n"
    u"  calllink build new ADDRESS \"NAME=Grün & Partner\" CITY=Lübeck\n"
    u"  calllink build new APPOINTMENT \"START_DT=datetime(2018-05-14T09:00:00)\" KEYWORD=Planung\n"
    u"  calllink build edit ADDRESS \"NAME = 'Müller'\"\n"
    u"  calllink build nav Sales Region North\n";

int UsageError(CommandOutput& output, std::u16string_view problem) {
  return calllink::UsageError(output, u"build", problem, kBuildUsage);
}

}  // namespace

int RunBuildCommand(const Arguments& arguments, CommandOutput& output) {
  std::u16string scheme = kDefaultLinkScheme;
  std::vector<std::u16string> words;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    if (!optionsEnded && argument == u"--scheme") {
      if (i + 1 == arguments.size()) return UsageError(output, u"--scheme needs a value");
      scheme = arguments[++i];
    } else if (!optionsEnded && argument.starts_with(u"--scheme=")) {
      scheme = argument.substr(9);
    } else if (!optionsEnded && (argument == u"--help" || argument == u"-h")) {
      output.out += kBuildUsage;
      return kExitOk;
    } else if (!optionsEnded && argument == u"--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.starts_with(u"--")) {
      return UsageError(output, u"unknown option \"" + argument + u"\"");
    } else {
      words.push_back(argument);
    }
  }
  if (words.empty()) return UsageError(output, u"no command given (new, view, edit or nav)");
  const std::u16string command = AsciiLower(words[0]);
  if (command != u"new" && command != u"view" && command != u"edit" && command != u"nav")
    return UsageError(output, u"unknown command \"" + words[0] + u"\" (new, view, edit or nav)");
  if (words.size() < 2) return UsageError(output, command == u"nav" ? u"no navigator given" : u"no table given");

  std::u16string link;
  std::u16string floatsRewritten;  // the float values written without a decimal separator, said once
  try {
    if (command == u"nav") {
      link = BuildNavigatorLink(scheme, words[1], std::vector<std::u16string>(words.begin() + 2, words.end()));
    } else if (command == u"edit") {
      if (words.size() != 3) return UsageError(output, u"edit takes one filter or identifier (in quotes)");
      link = BuildEditLink(scheme, words[1], words[2]);
    } else {
      std::vector<LinkItem> items;
      for (std::size_t i = 2; i < words.size(); ++i) {
        const std::size_t equals = words[i].find(u'=');
        if (equals == std::u16string::npos)
          return UsageError(output, u"expected NAME=VALUE, got \"" + words[i] + u"\"");
        std::u16string value = words[i].substr(equals + 1);
        if (command == u"new") {
          if (std::optional<std::u16string> proof = LocaleProofFloat(value)) {
            const std::u16string name = words[i].substr(0, equals);
            floatsRewritten +=
                (floatsRewritten.empty() ? u"" : u", ") + name + u"=" + value + u" as " + name + u"=" + *proof;
            value = std::move(*proof);
          }
        }
        items.push_back({words[i].substr(0, equals), std::move(value)});
      }
      link = command == u"new" ? BuildNewLink(scheme, words[1], items) : BuildViewLink(scheme, words[1], items);
    }
  } catch (const Error& error) {
    output.err += u"calllink build: the link format cannot carry this: " + Plain(error.Message()) + u"\n";
    return kExitFailed;
  }
  // The link carries the texts exactly; whether the launcher hands them to the CRM as they are is
  // explain's verdict, the same that `calllink explain` gives for the link.
  const Explanation explanation = Explain(link);
  if (!explanation.ReachesCrm()) {
    output.err += u"calllink build: the launcher would not run this link: it shows the box \"" + *explanation.box +
                  u"\", because " + Plain(explanation.reason) +
                  (explanation.error ? u" (" + Plain(explanation.error->message) + u")" : u"") + u"\n";
    return kExitFailed;
  }
  for (const Warning& warning : explanation.warnings) {
    if (!warning.changesText) continue;
    output.err += u"calllink build: the CRM would not receive the texts as given: " + Plain(warning.message) +
                  u"\n  fix: " + Plain(warning.fix) + u"\n";
    return kExitFailed;
  }
  output.out += link + u"\n";
  if (!floatsRewritten.empty())
    output.err += u"note: written " + Plain(floatsRewritten) +
                  u": digits and an exponent read the same under every decimal separator\n"
                  u"  fix: nothing to do (a decimal separator would be read by the clicker's locale)\n";
  // What the launcher then makes of it may still surprise.
  for (const Warning& warning : explanation.warnings)
    output.err += u"note: " + Plain(warning.message) + u"\n  fix: " + Plain(warning.fix) + u"\n";
  return kExitOk;
}

}  // namespace calllink
