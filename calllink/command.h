// The commands of calllink, the console companion for people who write and deploy call links.
// Each command takes the arguments after its own word, writes into `output` and returns the exit code.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calllink/localized_text.h"
#include "launcher/link_policy.h"

namespace calllink {

using Arguments = std::vector<std::u16string>;

struct CommandOutput {
  std::u16string out;  // standard output
  std::u16string err;  // standard error: usage errors and failures
};

enum ExitCode : int {
  kExitOk = 0,
  kExitFailed = 1,  // the command ran and the answer is "no" (a link that ends in a box, a FAIL, ...)
  kExitUsage = 2,   // the command line itself is wrong
};

// Reads the link policy that explain judges by: from `iniPath` when --ini names a file, else from the
// launcher.ini beside the launcher. False, with `problem` said, when a named file cannot be read.
using PolicyReader = std::function<bool(const std::u16string* iniPath, LinkPolicy& policy, std::u16string& problem)>;

// The console's reader: the launcher.ini beside the launcher, or the file --ini names.
PolicyReader LauncherPolicyReader();

// The schemes this machine starts the launcher for (installed_schemes.h).
using SchemeLister = std::function<std::vector<std::u16string>()>;

// Without a reader (where there are no files, as in the web page) explain judges by no policy and
// refuses --ini; with a lister it warns of a link whose scheme this machine does not start the launcher for.
// The command line is English; the page and the JavaScript module may ask for the JSON's texts for people
// in German (`language`).
int RunExplainCommand(const Arguments& arguments, CommandOutput& output, const PolicyReader& readPolicy = {},
                      const SchemeLister& registeredSchemes = {}, Language language = Language::kEnglish);
// explain with the policy of the launcher.ini beside the launcher, or of the one --ini names.
int RunExplainWithLauncherPolicy(const Arguments& arguments, CommandOutput& output);
// Every link in the files and folders named: its verdict and repair, a summary; exit code 1 when a link
// ends in a box, is refused by the policy or is mangled.
int RunCheckCommand(const Arguments& arguments, CommandOutput& output);
// `language`: of the verdict and the notes (the page's); the usage and the link stay as they are.
int RunBuildCommand(const Arguments& arguments, CommandOutput& output, Language language = Language::kEnglish);
// build with the scheme this installation registered as its default (--scheme still overrides).
int RunBuildWithInstalledScheme(const Arguments& arguments, CommandOutput& output);
int RunRegisterCommand(const Arguments& arguments, CommandOutput& output);
int RunUnregisterCommand(const Arguments& arguments, CommandOutput& output);
int RunDoctorCommand(const Arguments& arguments, CommandOutput& output);

// A wrong command line: "calllink <command>: <problem>", then the command's usage, on standard error.
int UsageError(CommandOutput& output, std::u16string_view command, std::u16string_view problem,
               std::u16string_view usage);

// The whole program: picks the command by its word, or prints the usage.
int RunCalllink(const Arguments& arguments, CommandOutput& output);

}  // namespace calllink
