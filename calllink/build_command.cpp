#include <optional>

#include "base/error.h"
#include "base/text.h"
#include "calllink/command.h"
#include "calllink/explanation.h"
#include "calllink/explanation_text.h"
#include "calllink/locale_proof_float.h"
#include "launcher/link_commands.h"
#include "launcher/link_encoding.h"

namespace calllink {
namespace {

// The synopsis lines come from the table of commands; the first carries "usage:".
std::u16string UsageText() {
  constexpr std::u16string_view kFurther = u"       calllink ";
  std::u16string usage = BuildSynopsisLines(kFurther, u" [--scheme S]");
  usage.replace(0, kFurther.size(), u"usage: calllink ");
  return usage +
         u"  prints the link that makes the CRM receive exactly these texts (default scheme: the one this\n"
         u"  installation registered, else tarnvik); float values of new are written to read alike under\n"
         u"  every decimal separator (2.75 as 275E-2);\n"
         u"  \"--\" ends the options, so that a later argument may begin with \"-\"\n"
         u"examples:\n"
         u"  calllink build new ADDRESS \"NAME=Grün & Partner\" CITY=Lübeck\n"
         u"  calllink build new APPOINTMENT \"START_DT=datetime(2018-05-14T09:00:00)\" KEYWORD=Planung\n"
         u"  calllink build edit ADDRESS \"NAME = 'Müller'\"\n"
         u"  calllink build nav Sales Region North\n"
         u"  calllink build list ADDRESS \"CITY = 'Kiel'\"\n";
}

int UsageError(CommandOutput& output, std::u16string_view problem) {
  return calllink::UsageError(output, u"build", problem, UsageText());
}

// The command line after "build": the options, and the words (the command, its target and the rest).
struct BuildRequest {
  std::u16string scheme = kDefaultLinkScheme;
  std::vector<std::u16string> words;
  bool help = false;
};

// The problem with the options, if any.
std::optional<std::u16string> ParseBuildOptions(const Arguments& arguments, BuildRequest& request) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    if (!optionsEnded && argument == u"--scheme") {
      if (i + 1 == arguments.size()) return u"--scheme needs a value";
      request.scheme = arguments[++i];
    } else if (!optionsEnded && argument.starts_with(u"--scheme=")) {
      request.scheme = argument.substr(9);
    } else if (!optionsEnded && (argument == u"--help" || argument == u"-h")) {
      request.help = true;
      return std::nullopt;
    } else if (!optionsEnded && argument == u"--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.starts_with(u"--")) {
      return u"unknown option \"" + argument + u"\"";
    } else {
      request.words.push_back(argument);
    }
  }
  return std::nullopt;
}

// NAME=VALUE words as items; the problem with the first that is none.
std::optional<std::u16string> ReadItems(const std::vector<std::u16string>& words, std::vector<LinkItem>& items) {
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::size_t equals = words[i].find(u'=');
    if (equals == std::u16string::npos) return u"expected NAME=VALUE, got \"" + words[i] + u"\"";
    items.push_back({words[i].substr(0, equals), words[i].substr(equals + 1)});
  }
  return std::nullopt;
}

// How each command writes its link from the words (command, target, rest). Either the link is set or a
// usage problem is returned; what the format cannot carry is thrown as an Error.
std::optional<std::u16string> WriteLink(LinkCommand command, const BuildRequest& request, std::u16string& link) {
  const std::vector<std::u16string>& words = request.words;
  switch (command) {
    case LinkCommand::kNavigator:
      link = BuildNavigatorLink(request.scheme, words[1], std::vector<std::u16string>(words.begin() + 2, words.end()));
      return std::nullopt;
    case LinkCommand::kEdit:
      if (words.size() != 3) return u"edit takes one filter or identifier (in quotes)";
      link = BuildEditLink(request.scheme, words[1], words[2]);
      return std::nullopt;
    case LinkCommand::kList:
      if (words.size() != 3) return u"list takes one condition (in quotes)";
      link = BuildListLink(request.scheme, words[1], words[2]);
      return std::nullopt;
    case LinkCommand::kNew:
    case LinkCommand::kView: {
      std::vector<LinkItem> items;
      if (std::optional<std::u16string> problem = ReadItems(words, items)) return problem;
      link = command == LinkCommand::kNew ? BuildNewLink(request.scheme, words[1], items)
                                          : BuildViewLink(request.scheme, words[1], items);
      return std::nullopt;
    }
    case LinkCommand::kUnknown: break;
  }
  return u"unknown command \"" + words[0] + u"\" (" + LinkCommandWords(u"or") + u")";
}

// A new record's float values written as digits and an exponent, which every decimal separator reads
// alike; what was rewritten, for the one note that says so.
LocalizedText WriteFloatsLocaleProof(std::vector<std::u16string>& words) {
  LocalizedText rewritten;
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::size_t equals = words[i].find(u'=');
    if (equals == std::u16string::npos) continue;
    const std::u16string name = words[i].substr(0, equals);
    const std::optional<std::u16string> proof = LocaleProofFloat(std::u16string_view(words[i]).substr(equals + 1));
    if (!proof) continue;
    const std::u16string written = Plain(words[i]), proofWord = Plain(name + u"=" + *proof);
    AppendJoined(rewritten, {written + u" as " + proofWord, written + u" als " + proofWord}, u", ");
    words[i] = name + u"=" + *proof;
  }
  return rewritten;
}

// The link carries the texts exactly; whether the launcher hands them to the CRM as they are is
// explain's verdict, the same that `calllink explain` gives for the link.
// Standard error's "calllink build:", "note:" and "fix:" mark the lines for scripts and the page, in
// every language.
int Judge(const std::u16string& link, CommandOutput& output, Language language) {
  const bool german = language == Language::kGerman;
  const Explanation explanation = Explain(link);
  if (!explanation.ReachesCrm()) {
    output.err += (german ? u"calllink build: der Launcher würde diesen Link nicht ausführen: er zeigt die Meldung \""
                          : u"calllink build: the launcher would not run this link: it shows the box \"") +
                  *explanation.box + (german ? u"\". Grund: " : u"\", because ") +
                  Plain(explanation.reason.In(language)) +
                  (explanation.error ? u" (" + Plain(explanation.error->message) + u")" : u"") + u"\n";
    return kExitFailed;
  }
  for (const Warning& warning : explanation.warnings) {
    if (!warning.changesText) continue;
    output.err += (german ? u"calllink build: das CRM würde die Texte nicht so erhalten, wie sie angegeben sind: "
                          : u"calllink build: the CRM would not receive the texts as given: ") +
                  Plain(warning.message.In(language)) + u"\n  fix: " + Plain(warning.fix.In(language)) + u"\n";
    return kExitFailed;
  }
  output.out += link + u"\n";
  // What the launcher then makes of it may still surprise.
  for (const Warning& warning : explanation.warnings)
    output.err +=
        u"note: " + Plain(warning.message.In(language)) + u"\n  fix: " + Plain(warning.fix.In(language)) + u"\n";
  return kExitOk;
}

}  // namespace

int RunBuildCommand(const Arguments& arguments, CommandOutput& output, Language language) {
  BuildRequest request;
  if (std::optional<std::u16string> problem = ParseBuildOptions(arguments, request))
    return UsageError(output, *problem);
  if (request.help) {
    output.out += UsageText();
    return kExitOk;
  }
  std::vector<std::u16string>& words = request.words;
  if (words.empty()) return UsageError(output, u"no command given (" + LinkCommandWords(u"or") + u")");
  const LinkCommandRow* row = FindLinkCommand(words[0]);
  if (row && words.size() < 2) return UsageError(output, u"no " + std::u16string(row->target) + u" given");

  const LocalizedText floatsRewritten =
      row && row->command == LinkCommand::kNew ? WriteFloatsLocaleProof(words) : LocalizedText();
  std::u16string link;
  try {
    if (std::optional<std::u16string> problem = WriteLink(row ? row->command : LinkCommand::kUnknown, request, link))
      return UsageError(output, *problem);
  } catch (const ELinkEncodingError& error) {
    // The marker stays English: the page finds the refusal by it.
    output.err += u"calllink build: the link format cannot carry this: " +
                  Plain(language == Language::kGerman ? error.German() : error.Message()) + u"\n";
    return kExitFailed;
  } catch (const Error& error) {
    output.err += u"calllink build: the link format cannot carry this: " + Plain(error.Message()) + u"\n";
    return kExitFailed;
  }
  const int exitCode = Judge(link, output, language);
  if (exitCode == kExitOk && !floatsRewritten.empty())
    output.err +=
        u"note: " +
        LocalizedText{u"written " + floatsRewritten.english +
                          u": digits and an exponent read the same under every decimal separator\n"
                          u"  fix: nothing to do (a decimal separator would be read by the clicker's locale)\n",
                      u"geschrieben: " + floatsRewritten.german +
                          u": Ziffern und ein Exponent werden unter jedem Dezimaltrennzeichen gleich gelesen\n"
                          u"  fix: nichts zu tun (ein Dezimaltrennzeichen würde nach der Ländereinstellung "
                          u"dessen gelesen, der klickt)\n"}
            .In(language);
  return exitCode;
}

}  // namespace calllink
