/*
 * Reports which policy the launcher obeys and what it allows. The policy is read once, for the
 * launcher's INI path, and the second overload turns the result into lines in a fixed order:
 * source, problems, misspelt sections, then the rules themselves. Under Group Policy the INI's own
 * section is not read, so misspelt sections are looked for only when the INI is the source.
 */
#include "calllink/doctor_policy.h"

#include <algorithm>

#include "base/text.h"
#include "launcher/ini_path.h"
#include "launcher/policy_in_force.h"
#include "platform/profile.h"

namespace calllink {
namespace {

// Edits (insert, delete, replace, swap of neighbours) from one word to the other, ASCII case ignored.
std::size_t EditDistance(std::u16string_view a, std::u16string_view b) {
  const std::u16string x = AsciiLower(a), y = AsciiLower(b);
  // d[i][j] is the number of edits from the first i characters of x to the first j of y; row and
  // column 0 are pure insertions and deletions.
  std::vector<std::vector<std::size_t>> d(x.size() + 1, std::vector<std::size_t>(y.size() + 1));
  for (std::size_t i = 0; i <= x.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= y.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    for (std::size_t j = 1; j <= y.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
      // Two swapped neighbours count as one edit: "Poilcy" is 1 away from "Policy", where two
      // replacements would make 2.
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[x.size()][y.size()];
}

}  // namespace

bool IsCloseToPolicySection(std::u16string_view name) {
  if (EqualsIgnoringAsciiCase(name, kPolicySection)) return false;
  // Blanks and control characters go before the comparison, so " Policy" has distance 0 and is
  // reported, the test above having seen it with its blank.
  std::u16string_view trimmed = name;
  while (!trimmed.empty() && trimmed.front() <= u' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() <= u' ') trimmed.remove_suffix(1);
  // The prefix catches longer forms: "Policies" is 3 edits from "Policy", beyond the limit of 2,
  // but starts with "Polic".
  return EditDistance(trimmed, kPolicySection) <= 2 || StartsWithIgnoringAsciiCase(trimmed, u"Polic");
}

std::vector<Check> CheckPolicy(std::u16string_view launcherPath) {
  return CheckPolicy(ReadPolicyInEffect(IniPathForModule(launcherPath)));
}

std::vector<Check> CheckPolicy(const PolicyInEffect& inEffect) {
  const LinkPolicy& policy = inEffect.policy;
  const bool groupPolicy = inEffect.source != PolicySource::kIni;
  std::vector<Check> checks;
  if (groupPolicy)
    checks.push_back({Verdict::kOk, u"Policy: from " + inEffect.sourceName +
                                        u", which every copy of the launcher obeys; launcher.ini's [Policy] is "
                                        u"not read"});
  else if (policy.Restricts())
    checks.push_back({Verdict::kOk, u"Policy: from " + inEffect.sourceName});
  for (const PolicyProblem& problem : policy.problems)
    checks.push_back({Verdict::kFail,
                      u"Policy: " + DescribePolicyProblem(problem) +
                          u", so the launcher refuses every link; see docs/deploy.md for the keys and their values"});
  // A section of the INI meant to be [Policy] and misspelt restricts nothing.
  if (!groupPolicy) {
    // With the INI as the source, `sourceName` serves as the path of the file to read.
    for (const std::u16string& name : platform::ReadProfileSection(inEffect.sourceName, kPolicySection).sectionNames)
      if (IsCloseToPolicySection(name))
        checks.push_back({Verdict::kWarn, u"Policy: the section [" + name +
                                              u"] is not [Policy], so the launcher does not read its keys; "
                                              u"rename it [Policy] if it holds the policy"});
  }
  if (!policy.Restricts()) {
    checks.push_back({Verdict::kOk, u"Policy: none, links may use every command, table and component"});
    return checks;
  }
  const std::size_t problems = policy.problems.size();
  const std::vector<std::u16string> lines = DescribeLinkPolicy(policy);
  // The description is taken to begin with one line per problem; those are already reported as
  // failures, so the loop starts after them.
  for (std::size_t i = problems; i < lines.size(); ++i) {
    // An allow-list without a word allows nothing: most likely not what was meant.
    const bool empty = lines[i].find(u"=(nothing)") != std::u16string::npos;
    checks.push_back({empty ? Verdict::kWarn : Verdict::kOk, u"Policy: " + lines[i]});
  }
  return checks;
}

}  // namespace calllink
