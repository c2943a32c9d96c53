/*
 * Dispatches on the first argument: explain and build go to calllink's own functions, whose exit
 * code is returned unchanged, while help and usage errors are answered here. Text written here is
 * appended to the caller's output, which is not cleared first.
 */
#include "web/page_commands.h"

#include <string_view>

namespace web {
namespace {

constexpr std::u16string_view kPageUsage =
    u"usage: calllink <command> [arguments]   (in the workbench page: explain and build)\n"
    u"\n"
    u"  explain [--json] LINK                 what the launcher would do with LINK, without a CRM\n"
    u"  build new|view TABLE [NAME=VALUE ...] [--scheme S]\n"
    u"  build edit TABLE FILTER|0xHEX [--scheme S]\n"
    u"  build nav NAVIGATOR [VIEW ...] [--scheme S]\n"
    u"                                        the link that hands the CRM exactly these texts\n";

}  // namespace

int RunPageCommand(const calllink::Arguments& arguments, calllink::CommandOutput& output) {
  // Must come first: front() and begin() + 1 below need at least one argument.
  if (arguments.empty()) {
    output.err += kPageUsage;
    return calllink::kExitUsage;
  }
  const std::u16string_view word = arguments.front();
  // Drops the command word, so "explain --json LINK" passes on "--json LINK".
  const calllink::Arguments rest(arguments.begin() + 1, arguments.end());
  if (word == u"explain") return calllink::RunExplainCommand(rest, output);
  if (word == u"build") return calllink::RunBuildCommand(rest, output);
  // Requested help succeeds and goes to out; after a usage error the same text goes to err.
  if (word == u"help" || word == u"--help" || word == u"-h") {
    output.out += kPageUsage;
    return calllink::kExitOk;
  }
  output.err += u"calllink: \"" + std::u16string(word) +
                u"\" needs the console program (calllink.exe beside the launcher); the page runs explain and "
                u"build\n\n";
  output.err += kPageUsage;
  return calllink::kExitUsage;
}

}  // namespace web
