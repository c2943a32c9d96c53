/*
 * Checks how policy settings become a LinkPolicy and which links that policy then refuses. The
 * first half feeds registry-style values through ParsePolicyValues and compares the name of the
 * refusing rule. The second half holds kPolicyKeys, the list of keys, against the INI reader, the
 * policy description and the installer's policy template, so a key added in one place but not in
 * the others fails here. Beyond the template, which is read from the source tree, the tests need
 * no real registry, since all values are built in memory.
 */
#include "launcher/policy_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "base/text.h"
#include "launcher/call_link.h"

namespace {

using Kind = platform::PolicyRegistryValue::Kind;

platform::PolicyRegistryValue Text(std::u16string name, std::u16string text) {
  return {std::move(name), Kind::kText, std::move(text), 0};
}
platform::PolicyRegistryValue Number(std::u16string name, std::uint32_t number) {
  return {std::move(name), Kind::kNumber, u"", number};
}
// For kOther the text member carries the name of the registry type and not the data, which is why
// a problem report can show that type.
platform::PolicyRegistryValue Other(std::u16string name, std::u16string type) {
  return {std::move(name), Kind::kOther, std::move(type), 0};
}

// Turns the optional refusal into one comparable string: the refusing rule's name, or "" when the
// link is allowed.
std::string RuleFor(const LinkPolicy& policy, std::u16string_view link) {
  const std::optional<PolicyRefusal> refusal = CheckLinkPolicy(policy, ParseCallLink(link));
  return refusal ? Utf16ToUtf8(refusal->rule) : "";
}

TEST(PolicySource, GroupPolicyValuesMeanWhatTheIniKeysMean) {
  struct Case {
    const char* name;
    std::vector<platform::PolicyRegistryValue> values;
    std::u16string link;
    std::string rule;  // "": allowed
  };
  const Case cases[] = {
      {"an empty key restricts nothing", {}, u"x://new/ADDRESS?NAME=x", ""},
      {"commands as text", {Text(u"AllowedCommands", u"edit")}, u"x://new/ADDRESS?NAME=x", "AllowedCommands"},
      {"names ignore case", {Text(u"allowedcommands", u"edit")}, u"x://new/ADDRESS?NAME=x", "AllowedCommands"},
      {"an allowed command", {Text(u"AllowedCommands", u"edit, new")}, u"x://new/ADDRESS?NAME=x", ""},
      {"tables", {Text(u"AllowedTables", u"ADDRESS")}, u"x://edit/APPOINTMENT/0x01", "AllowedTables"},
      {"components", {Text(u"AllowedComponents", u"a.b")}, u"x://view/c.d", "AllowedComponents"},
      {"identifiers only", {Text(u"EditConditions", u"IdentifiersOnly")}, u"x://edit/ADDRESS/1=1", "EditConditions"},
      {"length as a number", {Number(u"MaxLinkLength", 20)}, u"x://new/ADDRESS?A=123", "MaxLinkLength"},
      {"within the length", {Number(u"MaxLinkLength", 20)}, u"x://new/ADDRESS?A=12", ""},
      {"refused values", {Text(u"RefuseValues", u"FilePaths")}, u"x://view/c/A=file:x", "RefuseValues"},
      // What cannot be read refuses every link.
      {"a length of 0", {Number(u"MaxLinkLength", 0)}, u"x://nav/Sales", "MaxLinkLength"},
      {"a length as text", {Text(u"MaxLinkLength", u"2000")}, u"x://nav/Sales", "MaxLinkLength"},
      {"commands as a number", {Number(u"AllowedCommands", 1)}, u"x://nav/Sales", "AllowedCommands"},
      {"a list of texts", {Other(u"AllowedTables", u"REG_MULTI_SZ")}, u"x://nav/Sales", "AllowedTables"},
      {"a name that is no key", {Text(u"AllowedCommand", u"edit")}, u"x://nav/Sales", "AllowedCommand"},
      {"an unreadable value", {Text(u"EditConditions", u"IdentifierOnly")}, u"x://nav/Sales", "EditConditions"},
  };
  for (const Case& c : cases) {
    // The second member is the read error. With nullopt the key counts as read, so an empty value
    // list means no restrictions.
    const platform::PolicyKeyContents contents{c.values, std::nullopt};
    EXPECT_EQ(RuleFor(ParsePolicyValues(contents), c.link), c.rule) << c.name;
  }
}

TEST(PolicySource, AValueOfTheWrongTypeSaysWhichTypeItHas) {
  const LinkPolicy policy = ParsePolicyValues({{Text(u"MaxLinkLength", u"2000")}, std::nullopt});
  ASSERT_EQ(policy.problems.size(), 1u);
  // The report keeps the value as well as its type, so "2000" stored as text can be told from a
  // proper number 2000. For a type without readable text only the type in brackets remains.
  EXPECT_EQ(policy.problems[0].value, u"2000 (REG_SZ)");
  const LinkPolicy other = ParsePolicyValues({{Other(u"RefuseValues", u"REG_BINARY")}, std::nullopt});
  ASSERT_EQ(other.problems.size(), 1u);
  EXPECT_EQ(other.problems[0].value, u"(REG_BINARY)");
}

TEST(PolicySource, AKeyThatCannotBeReadRefusesEveryLink) {
  // No values plus an error text must not be treated like an empty key: the empty key allows
  // links, this one refuses them, and the rule named is the key's path because no single value is
  // to blame.
  const LinkPolicy policy = ParsePolicyValues({{}, u"Zugriff verweigert"});
  EXPECT_TRUE(policy.Restricts());
  EXPECT_EQ(RuleFor(policy, u"x://nav/Sales"), "Software\\Policies\\Tarnvik\\Launcher");
}

TEST(PolicySource, TheSourceIsNamedByItsKey) {
  EXPECT_EQ(GroupPolicySourceName(platform::PolicyHive::kMachine),
            u"Group Policy (HKLM\\Software\\Policies\\Tarnvik\\Launcher)");
  EXPECT_EQ(GroupPolicySourceName(platform::PolicyHive::kUser),
            u"Group Policy (HKCU\\Software\\Policies\\Tarnvik\\Launcher)");
}

// ---------------------------------------------------------------- the one list of keys

std::set<std::string> ListedKeys(PolicyKeyType type) {
  std::set<std::string> keys;
  for (const PolicyKey& key : kPolicyKeys)
    if (key.type == type) keys.insert(Utf16ToUtf8(key.name));
  return keys;
}

TEST(PolicyKeys, TheReaderKnowsEveryListedKey) {
  // Each listed key is read (no unknown-key problem, whatever its value), a name near one is not.
  for (const PolicyKey& key : kPolicyKeys) {
    // The value is empty on purpose, since only the name is under test. Problems of another kind
    // may be reported for it and are accepted.
    const LinkPolicy policy = ParseLinkPolicy({{std::u16string(key.name), u""}});
    for (const PolicyProblem& problem : policy.problems)
      EXPECT_NE(problem.kind, PolicyProblem::Kind::kUnknownKey) << Utf16ToUtf8(key.name);
  }
  const LinkPolicy misspelt = ParseLinkPolicy({{u"AllowedComands", u"edit"}});
  // ASSERT and not EXPECT, because the next line indexes the first problem and must not run on an
  // empty vector.
  ASSERT_EQ(misspelt.problems.size(), 1u);
  EXPECT_EQ(misspelt.problems[0].kind, PolicyProblem::Kind::kUnknownKey);
}

TEST(PolicyKeys, DoctorDescribesEveryListedKey) {
  // A value for each key that restricts; each key's own line names it.
  const std::map<std::u16string, std::u16string> values = {
      {u"AllowedCommands", u"edit"},           {u"AllowedTables", u"ADDRESS"}, {u"AllowedComponents", u"a.b"},
      {u"EditConditions", u"IdentifiersOnly"}, {u"MaxLinkLength", u"10"},      {u"RefuseValues", u"FilePaths"}};
  // Entries arrive in the map's alphabetical order, not in the order of kPolicyKeys. Both sides
  // are compared as sets, so order plays no part. A new listed key needs a value in the map above,
  // or the comparison fails.
  std::vector<PolicyEntry> entries;
  for (const auto& [key, value] : values) entries.push_back({key, value});
  const LinkPolicy policy = ParseLinkPolicy(entries);
  std::set<std::string> described;
  // Takes the text before the first '=' as the key's name. A line without '=' would go in whole
  // and make the sets differ.
  for (const std::u16string& line : DescribeLinkPolicy(policy))
    described.insert(Utf16ToUtf8(line.substr(0, line.find(u'='))));
  std::set<std::string> listed = ListedKeys(PolicyKeyType::kText);
  listed.merge(ListedKeys(PolicyKeyType::kNumber));
  EXPECT_EQ(described, listed);
}

std::string ReadTemplate(const std::string& relative) {
  // LAUNCHER_SOURCE_DIR has to be a string macro set by the build. If the file does not open, the
  // check below records a failure but the function still returns an empty string, so later
  // comparisons fail as well.
  std::ifstream file(std::string(LAUNCHER_SOURCE_DIR) + "/installer/PolicyDefinitions/" + relative, std::ios::binary);
  EXPECT_TRUE(file) << relative;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The value names of the template's elements of one kind: <text ... valueName="X"/>.
std::set<std::string> TemplateValues(const std::string& admx, const std::string& element) {
  std::set<std::string> names;
  // The whitespace after the element name stops "text" from matching a longer tag name, and [^>]*
  // keeps the search inside one tag, even across line breaks. Group 1 is the bare value name.
  const std::regex pattern("<" + element + "\\s[^>]*valueName=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(admx.begin(), admx.end(), pattern); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

TEST(PolicyKeys, TheTemplatesWriteEveryListedKeyWithItsTypeAndNoOther) {
  const std::string admx = ReadTemplate("Tarnvik.admx");
  std::set<std::string> texts = TemplateValues(admx, "text");
  // An enum element is expected under a key of type kText, so both element kinds are gathered
  // before the comparison.
  texts.merge(TemplateValues(admx, "enum"));
  EXPECT_EQ(texts, ListedKeys(PolicyKeyType::kText));
  EXPECT_EQ(TemplateValues(admx, "decimal"), ListedKeys(PolicyKeyType::kNumber));
  // Every element of every other kind would write a value the list does not name.
  for (const char* element : {"boolean", "list", "multiText"})
    EXPECT_TRUE(TemplateValues(admx, element).empty()) << element;
  // Every policy writes the launcher's key.
  const std::regex key("key=\"([^\"]+)\"");
  // The count keeps the loop honest: with no match its body would never run and nothing would be
  // checked. It also demands one key attribute per listed key.
  std::size_t policies = 0;
  for (auto it = std::sregex_iterator(admx.begin(), admx.end(), key); it != std::sregex_iterator(); ++it, ++policies)
    EXPECT_EQ((*it)[1], "Software\\Policies\\" + Utf16ToUtf8(kPolicyRegistryKey));
  EXPECT_EQ(policies, std::size(kPolicyKeys));
}

}  // namespace
