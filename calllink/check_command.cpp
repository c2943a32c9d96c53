// calllink check: every link in files and folders, judged as explain judges it.
#include <unordered_map>

#include "base/text.h"
#include "calllink/check_report.h"
#include "calllink/command.h"
#include "calllink/explanation_json.h"
#include "calllink/explanation_text.h"
#include "calllink/installed_schemes.h"
#include "calllink/link_finder.h"
#include "calllink/scheme.h"
#include "platform/file_system.h"

namespace calllink {
namespace {

constexpr std::u16string_view kCheckUsage =
    u"usage: calllink check [--scheme S] [--ini FILE] [--json | --sarif] PATH...\n"
    u"  finds every link of scheme S (default: the one this installation registered, else tarnvik) in\n"
    u"  the files and folders named (folders with all\n"
    u"  they hold, but for folders whose name begins with \".\"): HTML (attributes and text), e-mail files\n"
    u"  (.eml, their MIME parts decoded), Markdown and plain text; prints file:line:column, the verdict\n"
    u"  and the repair of each, and a summary. Exit code 0 when every link reaches the CRM, 1 when one\n"
    u"  ends in a box, is refused by the policy or is mangled. Binary and unreadable files are named and\n"
    u"  skipped.\n"
    u"  --ini FILE  judge by the [Policy] of this launcher.ini (default: the one beside the launcher)\n"
    u"  --json      one JSON object: the summary, each link with what explain --json says of it\n"
    u"  --sarif     SARIF 2.1.0, for code-scanning tools in CI pipelines\n"
    u"examples:\n"
    u"  calllink check intranet/ templates/welcome.eml\n"
    u"  calllink check --sarif --ini launcher.ini wiki > calllink.sarif\n";

// A path named on the command line has depth 0, so folders at depths 0 to 64 are listed and one at
// depth 65 is reported as skipped. This ends the recursion when a folder link leads back to a
// folder above it.
constexpr int kDeepestFolder = 64;

int UsageError(CommandOutput& output, std::u16string_view problem) {
  return calllink::UsageError(output, u"check", problem, kCheckUsage);
}

// Collects links and skipped paths in one CheckRun over any number of Path calls. A problem with
// one path becomes an entry in skipped and the walk goes on, so one unreadable file does not cost
// the results of the others.
class Checker {
 public:
  Checker(std::u16string scheme, const LinkPolicy& policy, bool keepJson)
      : scheme_(std::move(scheme)), policy_(policy), keepJson_(keepJson) {}

  void Path(const std::u16string& path, int depth) {
    if (platform::DirectoryExists(path)) {
      Folder(path, depth);
    } else if (platform::FileExists(path)) {
      File(path);
    } else {
      run_.skipped.push_back({path, u"no such file or folder"});
    }
  }

  CheckRun& Run() { return run_; }

 private:
  void Folder(const std::u16string& path, int depth) {
    if (depth > kDeepestFolder) {
      run_.skipped.push_back({path, u"folders nested too deep (a link to a folder above it?)"});
      return;
    }
    std::u16string problem;
    const auto entries = platform::ListFolder(path, &problem);
    if (!entries) {
      run_.skipped.push_back({path, u"cannot be listed: " + problem});
      return;
    }
    // Children are joined with the separator the caller used: "docs\mail" gives "docs\mail\a.eml",
    // while "docs" or a path that mixes both kinds gets "/". The reported paths then look like the
    // ones typed.
    const bool backslashes = path.find(u'\\') != std::u16string::npos && path.find(u'/') == std::u16string::npos;
    std::u16string prefix = path;
    if (!prefix.empty() && prefix.back() != u'/' && prefix.back() != u'\\') prefix += backslashes ? u'\\' : u'/';
    for (const platform::FolderEntry& entry : *entries) {
      // Only entries found inside a folder are tested here, so a folder such as ".github" is still
      // searched when it is named on the command line. Files whose names begin with a dot are
      // read.
      if (entry.isFolder && entry.name.starts_with(u".")) continue;
      const std::u16string child = prefix + entry.name;
      if (entry.isFolder)
        Folder(child, depth + 1);
      else
        File(child);
    }
  }

  void File(const std::u16string& path) {
    std::u16string problem;
    const std::optional<std::string> bytes = platform::ReadWholeFile(path, &problem);
    if (!bytes) {
      run_.skipped.push_back({path, u"cannot be read: " + problem});
      return;
    }
    // This comes before the counter, so run_.files counts just the files that were really
    // searched; unreadable and binary ones appear in skipped instead.
    if (LooksBinary(*bytes)) {
      run_.skipped.push_back({path, u"binary (a NUL byte in it), not read for links"});
      return;
    }
    ++run_.files;
    for (FoundLink& found : FindLinks(*bytes, DocumentKindOfName(path), scheme_)) {
      // Judged returns a copy, and the place is written into that copy. The cached entry stays
      // without file, line and column, so the next occurrence of the same link cannot inherit
      // them.
      CheckedLink checked = Judged(found.link);
      checked.file = path;
      checked.line = found.line;
      checked.column = found.column;
      run_.links.push_back(std::move(checked));
    }
  }

  // Pages and templates repeat their links: each text is explained once.
  CheckedLink Judged(const std::u16string& link) {
    const auto known = judged_.find(link);
    if (known != judged_.end()) return known->second;
    const Explanation explanation = Explain(link, policy_);
    CheckedLink checked = JudgeLink(explanation);
    // The JSON is rendered while the Explanation still exists, since the cache keeps just the
    // CheckedLink. It is left out for text and SARIF, which do not use it.
    if (keepJson_) checked.explanationJson = RenderJson(explanation);
    return judged_.emplace(link, std::move(checked)).first->second;
  }

  std::u16string scheme_;
  // Held by reference: the policy must outlive the Checker. It must also stay unchanged during the
  // run, because judged_ keeps verdicts reached with it.
  const LinkPolicy& policy_;
  bool keepJson_;
  CheckRun run_;
  std::unordered_map<std::u16string, CheckedLink> judged_;
};

}  // namespace

int RunCheckCommand(const Arguments& arguments, CommandOutput& output) {
  enum class Format { kText, kJson, kSarif } format = Format::kText;
  // The installed scheme is the starting value, and a later --scheme replaces it. Either way the
  // result goes through SchemeProblem below before any file is read.
  std::u16string scheme = InstalledScheme(RegisteredSchemesHere());
  // Points into arguments, or stays null when --ini is not given, which tells the policy reader to
  // use the launcher.ini beside the launcher.
  const std::u16string* ini = nullptr;
  std::vector<std::u16string> paths;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    if (optionsEnded) {
      paths.push_back(argument);
    } else if (argument == u"--json" || argument == u"--sarif") {
      const Format wanted = argument == u"--json" ? Format::kJson : Format::kSarif;
      // Repeating the same format is accepted; only the mix of the two is refused, in whichever
      // order they come.
      if (format != Format::kText && format != wanted) return UsageError(output, u"--json or --sarif, not both");
      format = wanted;
    } else if (argument == u"--scheme" || argument == u"--ini") {
      if (i + 1 == arguments.size()) return UsageError(output, argument + u" needs a value");
      if (argument == u"--ini")
        ini = &arguments[++i];
      else
        scheme = arguments[++i];
    } else if (argument.starts_with(u"--scheme=")) {
      // Nine is the length of "--scheme=", so "--scheme=crm" yields "crm". An empty rest is kept
      // and left to SchemeProblem.
      scheme = argument.substr(9);
    } else if (argument == u"--help" || argument == u"-h") {
      output.out += kCheckUsage;
      return kExitOk;
    } else if (argument == u"--") {
      // From here on arguments are taken as paths, so a file named "--json" can be checked by
      // writing it after "--".
      optionsEnded = true;
    } else if (argument.starts_with(u"-") && argument.size() > 1) {
      return UsageError(output, u"unknown option \"" + argument + u"\"");
    } else {
      paths.push_back(argument);
    }
  }
  if (paths.empty()) return UsageError(output, u"no file or folder given");
  if (std::optional<std::u16string> problem = SchemeProblem(scheme))
    return UsageError(output, u"--scheme: " + *problem);

  LinkPolicy policy;
  std::u16string problem;
  // The policy is read before the search starts, so a bad --ini ends the command as a usage error
  // without a partial report.
  if (!LauncherPolicyReader()(ini, policy, problem)) return UsageError(output, problem);

  Checker checker(scheme, policy, format == Format::kJson);
  for (const std::u16string& path : paths) checker.Path(path, 0);
  const CheckRun& run = checker.Run();
  switch (format) {
    case Format::kText: output.out += RenderCheckText(run); break;
    case Format::kJson: output.out += Utf8ToUtf16(RenderCheckJson(run)) + u"\n"; break;
    case Format::kSarif: output.out += Utf8ToUtf16(RenderCheckSarif(run)) + u"\n"; break;
  }
  // Whatever the format, the files it could not read are named where a person sees them.
  if (format != Format::kText)
    for (const SkippedFile& file : run.skipped)
      output.err += u"calllink check: skipped " + Plain(file.file) + u": " + Plain(file.reason) + u"\n";
  // Failed looks at the links alone: warnings and skipped files leave the exit code at 0.
  return run.Failed() ? kExitFailed : kExitOk;
}

}  // namespace calllink
