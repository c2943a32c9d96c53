// An administrator's narrowing of what links may do, from the [Policy] section of launcher.ini. Links
// come from any web page or mail that can start the launcher; the link language itself lets them open,
// create and search whatever the user may. A policy names what is allowed; a key that is not written
// restricts nothing, and without the section every link behaves as it always has. The keys and their
// values: docs/deploy.md, "What links may do: the [Policy] section"; the lines DescribeLinkPolicy writes say the
// same for a policy in force.
//
// Words are compared ignoring ASCII case. A value the launcher cannot read refuses every link, so that
// a typing error never opens what the administrator meant to close.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/call_link.h"

inline constexpr char16_t kPolicySection[] = u"Policy";

// The policy's keys, and how Group Policy stores each (policy_source.h): the one list that the reader,
// doctor and the administrative templates (installer/PolicyDefinitions) are held to by the tests.
enum class PolicyKeyType {
  kText,    // REG_SZ
  kNumber,  // REG_DWORD
};
struct PolicyKey {
  std::u16string_view name;
  PolicyKeyType type;
};
inline constexpr PolicyKey kPolicyKeys[] = {
    {u"AllowedCommands", PolicyKeyType::kText},   {u"AllowedTables", PolicyKeyType::kText},
    {u"AllowedComponents", PolicyKeyType::kText}, {u"EditConditions", PolicyKeyType::kText},
    {u"MaxLinkLength", PolicyKeyType::kNumber},   {u"RefuseValues", PolicyKeyType::kText},
};

struct LinkPolicy {
  // Empty: not written, no restriction.
  std::vector<std::u16string> allowedCommands;
  std::vector<std::u16string> allowedTables;
  std::vector<std::u16string> allowedComponents;
  bool identifiersOnly = false;
  std::optional<std::size_t> maxLinkLength;
  bool refuseFilePaths = false;
  bool refuseBidiControls = false;
  // The key and value that could not be read; every link is refused while one is set.
  std::optional<std::pair<std::u16string, std::u16string>> unreadable;

  // True when any key restricts links.
  bool Restricts() const;
};

// Which rule refuses a link, and what of the link it refused.
struct PolicyRefusal {
  std::u16string rule;    // the key: "AllowedCommands", ...
  std::u16string detail;  // German, for the log: what the link holds that the rule does not allow
  std::u16string LogText() const;
};

// Reads the policy through `readKey`, which answers a key's value in section [Policy] (empty when the
// key is missing). Pure: ReadLinkPolicy (policy_in_force.h) reads an INI file with it.
LinkPolicy ParseLinkPolicy(const std::function<std::u16string(std::u16string_view key)>& readKey);

// The first rule that refuses the link, if any; looks at what every command hands the CRM before it
// connects. A link too short to name a command is left to the launcher's own answer.
// The length limit judges the link's text as given.
std::optional<PolicyRefusal> CheckLinkPolicy(const LinkPolicy& policy, const CallLink& link);
// Whether a component that a command opens on its own (the record list of an edit link) is allowed.
std::optional<PolicyRefusal> CheckComponentPolicy(const LinkPolicy& policy, std::u16string_view component);

// The policy in force, one line per written key, in English for calllink; empty without restrictions.
std::vector<std::u16string> DescribeLinkPolicy(const LinkPolicy& policy);
