// An administrator's narrowing of what links may do, from the [Policy] section of launcher.ini. Links
// come from any web page or mail that can start the launcher; the link language itself lets them open,
// create and search whatever the user may. A policy names what is allowed; a key that is not written
// restricts nothing, and without the section every link behaves as it always has. The keys and their
// values: docs/deploy.md, "What links may do: the [Policy] section"; the lines DescribeLinkPolicy writes say the
// same for a policy in force.
//
// Words are compared ignoring ASCII case. The policy fails closed: a key it does not know, a value it
// cannot read, or a source that exists but cannot be read refuses every link, so that a typing error
// or a locked file never opens what the administrator meant to close; an allow-list written without a
// word (AllowedTables=,) allows nothing (one left empty, "AllowedTables=", is not written).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/call_link.h"

inline constexpr char16_t kPolicySection[] = u"Policy";
// One key=value pair of the policy, as its source holds it (the INI's [Policy] section, say).
struct PolicyEntry {
  std::u16string key;
  std::u16string value;
};

// Why the policy cannot be known as written; every link is refused while there is one.
struct PolicyProblem {
  enum class Kind { kUnknownKey, kUnreadableValue, kUnreadableSource };
  Kind kind;
  std::u16string key;    // the key as written; the source's name ("launcher.ini") for kUnreadableSource
  std::u16string value;  // the value as written; the system's reason for kUnreadableSource
};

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
  // Not set: not written, no restriction. Set and empty: written without a word, nothing allowed.
  std::optional<std::vector<std::u16string>> allowedCommands;
  std::optional<std::vector<std::u16string>> allowedTables;
  std::optional<std::vector<std::u16string>> allowedComponents;
  bool identifiersOnly = false;
  std::optional<std::size_t> maxLinkLength;
  bool refuseFilePaths = false;
  bool refuseBidiControls = false;
  std::vector<PolicyProblem> problems;

  // True when any key restricts links.
  bool Restricts() const;
};

// Which rule refuses a link, and what of the link it refused.
struct PolicyRefusal {
  std::u16string rule;    // the key: "AllowedCommands", ...
  std::u16string detail;  // German, for the log: what the link holds that the rule does not allow
  std::u16string LogText() const;
};

// The policy of these pairs, wherever they came from (policy_in_force.h reads them from launcher.ini).
// The first pair of a key counts, keys compared ignoring ASCII case; a key that is none of kPolicyKeys and
// a value that cannot be read are problems of the policy.
LinkPolicy ParseLinkPolicy(const std::vector<PolicyEntry>& entries);
// The policy of a source that exists but cannot be read (`source`: its name, `reason`: the system's).
LinkPolicy UnreadablePolicy(std::u16string source, std::u16string reason);

// The first rule that refuses the link, if any; looks at what every command hands the CRM before it
// connects. A link too short to name a command is left to the launcher's own answer. The length limit
// judges the link's text as given. Line breaks are RequireSingleLineTexts' (line_checks.h), which runs
// first; a link that holds one makes this an ELinkError.
std::optional<PolicyRefusal> CheckLinkPolicy(const LinkPolicy& policy, const CallLink& link);
// Whether a component may be opened with this component parameter text ("|F|=" lines): the component by
// AllowedComponents, every TableName it is handed by AllowedTables. The record list of an edit or list
// link and a navigator's stored view are checked by it before they are created.
std::optional<PolicyRefusal> CheckComponentPolicy(const LinkPolicy& policy, std::u16string_view component,
                                                  std::u16string_view componentParameters = {});

// The policy in force, one line per written key, in English for calllink; empty without restrictions.
// The problems come first, one line each.
std::vector<std::u16string> DescribeLinkPolicy(const LinkPolicy& policy);
// One problem in English: "AllowedComands is no key of [Policy] (the keys: ...)", for calllink.
std::u16string DescribePolicyProblem(const PolicyProblem& problem);
