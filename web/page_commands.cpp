/*
 * Dispatches the page's command words: the first argument picks the command, and the remaining
 * arguments go to the calllink function that does the work. Text and errors are appended to the
 * caller's output, and the exit code is returned. The one state kept between calls is the
 * registered scheme, so it has to be set before an explain that should compare against it.
 */
#include "web/page_commands.h"

#include <string_view>
#include <vector>

#include "base/text.h"
#include "calllink/scheme.h"
#include "launcher/link_commands.h"

namespace web {
namespace {

// The installation's scheme, when the page was told one.
std::vector<std::u16string> registeredSchemes;

std::u16string PageUsage() {
  return u"usage: calllink <command> [arguments]   (in the workbench page: explain and build)\n"
         u"\n"
         u"  explain [--json] LINK                 what the launcher would do with LINK, without a CRM\n" +
         BuildSynopsisLines(u"  ", u" [--scheme S]") +
         u"                                        the link that hands the CRM exactly these texts\n";
}

const char16_t* InputName(LinkInput input) {
  switch (input) {
    case LinkInput::kItems: return u"items";
    case LinkInput::kFilter: return u"filter";
    case LinkInput::kViews: return u"views";
  }
  // Reached only by a value outside the three cases; the JSON then carries an empty "input".
  return u"";
}

// The table's texts are plain ASCII words and phrases: no escaping needed, which the test checks.
std::u16string Quoted(std::u16string_view text) {
  return u"\"" + std::u16string(text) + u"\"";
}

}  // namespace

void SetRegisteredScheme(std::u16string_view scheme) {
  // Cleared before the check, so a rejected scheme also drops the previous one and the list never
  // holds more than one entry.
  registeredSchemes.clear();
  if (!calllink::SchemeProblem(scheme)) registeredSchemes.push_back(AsciiLower(scheme));
}

std::u16string LinkCommandsJson() {
  std::u16string out = u"[";
  for (const LinkCommandRow& row : LinkCommandTable()) {
    // A size above 1 means a row already follows the "[", so the first row gets no comma.
    if (out.size() > 1) out += u",";
    out += u"{\"word\":" + Quoted(row.word) + u",\"input\":" + Quoted(InputName(row.input)) + u",\"target\":" +
           Quoted(row.target) + u",\"summary\":" + Quoted(row.summary) + u"}";
  }
  return out + u"]";
}

int RunPageCommand(const calllink::Arguments& arguments, calllink::CommandOutput& output, calllink::Language language) {
  if (arguments.empty()) {
    output.err += PageUsage();
    return calllink::kExitUsage;
  }
  const std::u16string_view word = arguments.front();
  // Skipping the first element relies on the empty case having returned above.
  const calllink::Arguments rest(arguments.begin() + 1, arguments.end());
  if (word == u"explain") {
    const calllink::SchemeLister lister = [] { return registeredSchemes; };
    // With no scheme registered, explain gets a null lister rather than one that returns an empty
    // list.
    return calllink::RunExplainCommand(rest, output, {}, registeredSchemes.empty() ? nullptr : lister, language);
  }
  if (word == u"build") return calllink::RunBuildCommand(rest, output, language);
  if (word == u"help" || word == u"--help" || word == u"-h") {
    output.out += PageUsage();
    return calllink::kExitOk;
  }
  output.err += u"calllink: \"" + std::u16string(word) +
                u"\" needs the console program (calllink.exe beside the launcher); the page runs explain and "
                u"build\n\n";
  output.err += PageUsage();
  return calllink::kExitUsage;
}

}  // namespace web
