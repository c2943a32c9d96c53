/*
 * Turns the first argument into a command and hands the rest to that command's function, whose
 * exit code it passes on. Texts are collected in CommandOutput rather than printed here. Help that
 * was asked for goes to out with exit code 0, while a missing or unknown word puts the same usage
 * on err with exit code 2.
 */
#include <string_view>

#include "calllink/command.h"
#include "launcher/link_commands.h"

namespace calllink {
namespace {

std::u16string Usage() {
  return u"usage: calllink <command> [arguments]\n"
         u"\n"
         u"  explain [--json] LINK                 what the launcher would do with LINK, without a CRM\n" +
         BuildSynopsisLines(u"  ", u" [--scheme S]") +
         u"                                        the link that hands the CRM exactly these texts\n"
         u"  register [--scheme S] [--all-users]   make links of scheme S start the launcher beside calllink\n"
         u"  unregister [--scheme S] [--all-users] remove that registration\n"
         u"  doctor [--connect] [--launcher PATH]  check the installation (and log on to the CRM)\n"
         u"\n"
         u"Example:\n"
         u"  calllink explain \"tarnvik://new/ADDRESS?NAME=M%25C3%25BCller&CITY=Kiel\"\n";
}

struct Command {
  std::u16string_view word;
  int (*run)(const Arguments&, CommandOutput&);
};

constexpr Command kCommands[] = {
    {u"explain", RunExplainWithLauncherPolicy}, {u"build", RunBuildCommand},   {u"register", RunRegisterCommand},
    {u"unregister", RunUnregisterCommand},      {u"doctor", RunDoctorCommand},
};

}  // namespace

int RunCalllink(const Arguments& arguments, CommandOutput& output) {
  if (arguments.empty()) {
    output.err += Usage();
    return kExitUsage;
  }
  const std::u16string_view word = arguments.front();
  if (word == u"help" || word == u"--help" || word == u"-h" || word == u"/?") {
    output.out += Usage();
    return kExitOk;
  }
  // The match is exact and case-sensitive, and the function gets the arguments without the word:
  // "explain --json LINK" reaches RunExplainWithLauncherPolicy as the two arguments --json and
  // LINK.
  for (const Command& command : kCommands) {
    if (word == command.word) return command.run(Arguments(arguments.begin() + 1, arguments.end()), output);
  }
  output.err += u"calllink: unknown command \"" + std::u16string(word) + u"\"\n\n";
  output.err += Usage();
  return kExitUsage;
}

}  // namespace calllink
