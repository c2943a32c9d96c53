/*
 * Reads policy entries into a LinkPolicy, judges links by it and describes it in words. An empty
 * optional from a check means allowed; a PolicyRefusal names the rule and the detail, and the
 * first refusal ends the check. CheckLinkPolicy works on the link's text alone, while
 * CheckComponentPolicy judges a component with its parameters and serves view links, list links
 * and stored views alike. An entry that cannot be read becomes a problem, and one problem is
 * enough to refuse every link, so a mistyped rule never leaves the launcher more open than
 * intended.
 */
#include "launcher/link_policy.h"

#include <string>

#include "base/display_text.h"
#include "base/link_format.h"
#include "base/text.h"
#include "crm/crm_interfaces.h"
#include "crm/statements.h"
#include "launcher/path_forms.h"

namespace {

// Cuts everything up to U+0020 from both ends, tabs and line breaks included. The result points
// into the caller's text and must not outlive it.
std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

// Splits at commas, trims each word and drops the empty ones: "A, ,B" gives A and B, and "," gives
// an empty list, which for an allow list means that nothing is allowed.
std::vector<std::u16string> Words(std::u16string_view list) {
  std::vector<std::u16string> words;
  while (!list.empty()) {
    const std::size_t comma = list.find(u',');
    const std::u16string_view word = Trimmed(list.substr(0, comma));
    if (!word.empty()) words.emplace_back(word);
    // Without a further comma the word above was the whole rest, since substr accepts npos as a
    // length; the emptied view then ends the loop.
    list = comma == std::u16string_view::npos ? std::u16string_view() : list.substr(comma + 1);
  }
  return words;
}

bool Contains(const std::vector<std::u16string>& words, std::u16string_view word) {
  for (const std::u16string& allowed : words)
    if (EqualsIgnoringAsciiCase(allowed, word)) return true;
  return false;
}

// Not written: allowed; written: allowed when listed.
bool Allows(const std::optional<std::vector<std::u16string>>& list, std::u16string_view word) {
  return !list || Contains(*list, word);
}

std::u16string Joined(const std::vector<std::u16string>& words) {
  std::u16string out;
  for (const std::u16string& word : words) out += (out.empty() ? u"" : u", ") + word;
  return out;
}

std::u16string Number(std::size_t n) {
  return Utf8ToUtf16(std::to_string(n));
}

std::u16string Quoted(std::u16string_view text) {
  return u"\"" + std::u16string(text) + u"\"";
}

std::optional<std::size_t> PositiveNumber(std::u16string_view text) {
  // Nine digits make at most 999999999, which fits even a 32-bit size_t, so the sum cannot
  // overflow. Leading zeros are accepted, so "007" is 7; a plain zero is refused below.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t n = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - u'0');
  }
  if (n == 0) return std::nullopt;
  return n;
}

std::optional<char16_t> BidiControlIn(std::u16string_view value) {
  for (const char16_t c : value)
    if (IsBidiControl(c)) return c;
  return std::nullopt;
}

// One text as the CRM receives it: `what` says which ("der Wert von "A"").
std::optional<PolicyRefusal> CheckText(const LinkPolicy& policy, const std::u16string& what, std::u16string_view text) {
  if (policy.refuseFilePaths && IsFilePathForm(text))
    return PolicyRefusal{u"RefuseValues", what + u" ist ein Dateipfad (UNC oder file:): " + Quoted(text)};
  // A direction control has no visible form, so the detail gives its code point.
  if (policy.refuseBidiControls)
    if (const std::optional<char16_t> c = BidiControlIn(text))
      return PolicyRefusal{u"RefuseValues",
                           what + u" enthält ein Steuerzeichen der Schreibrichtung (" + CodePointName(*c) + u")"};
  return std::nullopt;
}

// An item's name and value as the CRM receives them: a new link decodes its values once more, and the
// elements of its Link list reach the CRM one by one.
std::optional<PolicyRefusal> CheckItem(const LinkPolicy& policy, std::u16string_view name, std::u16string_view value,
                                       bool isNew) {
  if (std::optional<PolicyRefusal> refusal = CheckText(policy, u"der Name " + Quoted(name), name)) return refusal;
  const std::u16string what = u"der Wert von " + Quoted(name);
  // Kept in a variable of its own because the views below, the element list among them, point into
  // it.
  const std::u16string twice = isNew ? PercentDecode(value) : std::u16string(value);
  // Both forms of a new link's value are tested, since some items are used after one decoding and
  // others after two. The value %5C%5Cserver%5Cshare shows its UNC path only in the second form.
  // For a view link the two forms are equal.
  for (const std::u16string_view form : {value, std::u16string_view(twice)})
    if (std::optional<PolicyRefusal> refusal = CheckText(policy, what, form)) return refusal;
  // A path that follows a comma does not stand at the start of the whole value, so each element is
  // tested by itself. Elements are counted from 1 for the message, and empty ones count too.
  if (isNew && EqualsIgnoringAsciiCase(name, u"Link")) {
    std::u16string_view list = twice;
    for (std::size_t element = 1;; ++element) {
      const std::size_t comma = list.find(u',');
      if (std::optional<PolicyRefusal> refusal =
              CheckText(policy, u"das Element " + Number(element) + u" von " + Quoted(name), list.substr(0, comma)))
        return refusal;
      if (comma == std::u16string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  return std::nullopt;
}

// The tables a component parameter text hands its component.
std::optional<PolicyRefusal> CheckHandedTables(const LinkPolicy& policy, std::u16string_view componentParameters) {
  if (!policy.allowedTables) return std::nullopt;
  // Each TableName value is tested, not just the first, so a second one cannot bring in a table
  // outside the list. The comparison ignores spaces around the name, while the message quotes it
  // as it was written.
  for (const std::u16string& table : ComponentParameterValues(componentParameters, u"TableName"))
    if (!Contains(*policy.allowedTables, Trimmed(table)))
      return PolicyRefusal{u"AllowedTables", u"die Tabelle " + Quoted(table) + u" in den Parametern der Komponente"};
  return std::nullopt;
}

std::u16string ProblemLogText(const PolicyProblem& problem) {
  switch (problem.kind) {
    case PolicyProblem::Kind::kUnknownKey: return u"der Schlüssel " + Quoted(problem.key) + u" ist unbekannt";
    case PolicyProblem::Kind::kUnreadableValue: return u"der Wert " + Quoted(problem.value) + u" ist ungültig";
    case PolicyProblem::Kind::kUnreadableSource:
      return problem.key + u" kann nicht gelesen werden (" + problem.value + u")";
  }
  return {};
}

}  // namespace

bool LinkPolicy::Restricts() const {
  // An optional is true as soon as it is set, so an allow list without a word restricts too.
  // Problems count because they refuse links as well.
  return allowedCommands || allowedTables || allowedComponents || identifiersOnly || maxLinkLength || refuseFilePaths ||
         refuseBidiControls || !problems.empty();
}

std::u16string PolicyRefusal::LogText() const {
  return u"Die Richtlinie erlaubt diesen Aufruf-Link nicht (" + rule + u"): " + detail;
}

LinkPolicy ParseLinkPolicy(const std::vector<PolicyEntry>& entries) {
  LinkPolicy policy;
  const auto problem = [&policy](PolicyProblem::Kind kind, std::u16string_view key, std::u16string_view value) {
    policy.problems.push_back({kind, std::u16string(key), std::u16string(value)});
  };
  // Views of the keys in `entries`, which outlives this call. They let the first entry of a key
  // win, whatever its case.
  std::vector<std::u16string_view> seen;
  for (const PolicyEntry& entry : entries) {
    const std::u16string_view key = Trimmed(entry.key), value = entry.value;
    bool repeated = false;
    for (const std::u16string_view earlier : seen) repeated = repeated || EqualsIgnoringAsciiCase(earlier, key);
    // A repeated key is passed over entirely, even when the first one was unreadable: after
    // MaxLinkLength=abc a later MaxLinkLength=500 changes nothing, and the problem stays. An
    // unknown key written twice is likewise reported once.
    if (repeated) continue;
    seen.push_back(key);
    const auto is = [key](std::u16string_view name) { return EqualsIgnoringAsciiCase(key, name); };

    // A list left empty is not written; one written without a word (",") allows nothing.
    const auto list = [value](std::optional<std::vector<std::u16string>>& words) {
      if (!Trimmed(value).empty()) words = Words(value);
    };
    if (is(u"AllowedCommands")) {
      list(policy.allowedCommands);
    } else if (is(u"AllowedTables")) {
      list(policy.allowedTables);
    } else if (is(u"AllowedComponents")) {
      list(policy.allowedComponents);
    } else if (is(u"EditConditions")) {
      // "Any" and an empty value both leave the default, under which conditions are allowed;
      // anything else is a problem.
      if (EqualsIgnoringAsciiCase(Trimmed(value), u"IdentifiersOnly"))
        policy.identifiersOnly = true;
      else if (!Trimmed(value).empty() && !EqualsIgnoringAsciiCase(Trimmed(value), u"Any"))
        problem(PolicyProblem::Kind::kUnreadableValue, key, value);
    } else if (is(u"MaxLinkLength")) {
      if (!Trimmed(value).empty()) {
        // An unreadable number leaves the limit unset, but the problem recorded next to it refuses
        // every link.
        policy.maxLinkLength = PositiveNumber(Trimmed(value));
        if (!policy.maxLinkLength) problem(PolicyProblem::Kind::kUnreadableValue, key, value);
      }
    } else if (is(u"RefuseValues")) {
      // Unknown words are collected into one problem for the key, however many there are, and the
      // known words beside them still take effect.
      bool readable = true;
      for (const std::u16string& word : Words(value)) {
        if (EqualsIgnoringAsciiCase(word, u"FilePaths"))
          policy.refuseFilePaths = true;
        else if (EqualsIgnoringAsciiCase(word, u"BidiControls"))
          policy.refuseBidiControls = true;
        else
          readable = false;
      }
      if (!readable) problem(PolicyProblem::Kind::kUnreadableValue, key, value);
    } else {
      problem(PolicyProblem::Kind::kUnknownKey, key, value);
    }
  }
  return policy;
}

LinkPolicy UnreadablePolicy(std::u16string source, std::u16string reason) {
  LinkPolicy policy;
  // For this kind the fields have another use: `key` holds the source's name and `value` the
  // reason. ProblemLogText and DescribePolicyProblem read them that way.
  policy.problems.push_back({PolicyProblem::Kind::kUnreadableSource, std::move(source), std::move(reason)});
  return policy;
}

std::optional<PolicyRefusal> CheckLinkPolicy(const LinkPolicy& policy, const CallLink& link) {
  // Problems come before everything else, even for a link that names no command, because the rules
  // read so far may be incomplete.
  if (!policy.problems.empty()) {
    PolicyRefusal refusal;
    const bool several = policy.problems.size() > 1;
    for (const PolicyProblem& problem : policy.problems) {
      refusal.rule += (refusal.rule.empty() ? u"" : u", ") + problem.key;
      // With several problems each detail is preceded by its key, to tell them apart; with one,
      // the rule already names it.
      refusal.detail +=
          (refusal.detail.empty() ? u"" : u"; ") + (several ? problem.key + u": " : u"") + ProblemLogText(problem);
    }
    refusal.detail += u", daher wird jeder Aufruf-Link abgelehnt";
    return refusal;
  }
  // The length is measured on the link's text as received, and a link of exactly the allowed
  // length passes. This stands before the return below, so links too short to name a command are
  // held to the limit too.
  if (policy.maxLinkLength && link.text.size() > *policy.maxLinkLength)
    return PolicyRefusal{u"MaxLinkLength", u"der Link hat " + Number(link.text.size()) + u" Zeichen, erlaubt sind " +
                                               Number(*policy.maxLinkLength)};
  if (!link.NamesCommand()) return std::nullopt;

  const std::u16string_view command = link.commandWord;
  if (!Allows(policy.allowedCommands, command))
    return PolicyRefusal{u"AllowedCommands", u"der Befehl " + Quoted(command)};
  // Under a policy a word that is no command never gets as far as the CRM, which would otherwise create
  // and prepare the table's form before the invalid-link box.
  if (policy.Restricts() && link.command == LinkCommand::kUnknown)
    return PolicyRefusal{u"AllowedCommands", u"der Befehl " + Quoted(command) + u" ist unbekannt"};
  // A navigator's stored view is judged when it has been read (CheckComponentPolicy).
  if (link.command == LinkCommand::kNavigator) return std::nullopt;

  const std::u16string_view table = link.table;
  const bool isNew = link.command == LinkCommand::kNew;
  const bool isEdit = link.command == LinkCommand::kEdit;
  const bool isView = link.command == LinkCommand::kView;
  const bool isList = link.command == LinkCommand::kList;
  // For a view link the same segment names a component, so it is compared with AllowedComponents
  // further down and not with the tables.
  if ((isNew || isEdit || isList) && !Allows(policy.allowedTables, table))
    return PolicyRefusal{u"AllowedTables", u"die Tabelle " + Quoted(table)};

  const std::u16string& parameterText = link.parameterText;
  // The parameters are tested in the form the component receives, so a TableName item in the link
  // counts as a table handed over.
  if (isView)
    if (std::optional<PolicyRefusal> refusal =
            CheckComponentPolicy(policy, table, ComponentParameterText(parameterText)))
      return refusal;
  // A list link's condition is the record list's filter, which may cut it into items of its own
  // ("1=1 --&TableName=DOCUMENT").
  if (isList)
    if (std::optional<PolicyRefusal> refusal = CheckComponentPolicy(
            policy, kCrmRecordListComponent, ComponentParameterText(RecordListParameterText(table, parameterText))))
      return refusal;
  // By now the table has passed AllowedTables, so a link that breaks both rules is reported for
  // its table.
  if (isEdit && policy.identifiersOnly && !IsIdentifierText(parameterText))
    return PolicyRefusal{u"EditConditions", u"eine Bedingung statt eines Datensatz-Identifiers (0x...)"};
  // A list link always names its records by a condition.
  if (isList && policy.identifiersOnly)
    return PolicyRefusal{u"EditConditions",
                         u"eine Liste nach einer Bedingung statt eines Datensatz-Identifiers (0x...)"};
  // The condition is the record list's filter too, and one written to hand the list a table of its own
  // is refused before the lookup.
  if (isEdit && !IsIdentifierText(parameterText))
    if (std::optional<PolicyRefusal> refusal =
            CheckHandedTables(policy, ComponentParameterText(RecordListParameterText(table, parameterText))))
      return refusal;

  // Only new and view links carry items. When neither refusal is set, the parameter list is not
  // parsed at all.
  if ((isNew || isView) && (policy.refuseFilePaths || policy.refuseBidiControls)) {
    const ParameterList items = ParseParameterList(parameterText);
    for (int i = 0; i < items.Count(); ++i)
      if (std::optional<PolicyRefusal> refusal = CheckItem(policy, items.NameView(i), items.ValueView(i), isNew))
        return refusal;
  }
  return std::nullopt;
}

std::optional<PolicyRefusal> CheckComponentPolicy(const LinkPolicy& policy, std::u16string_view component,
                                                  std::u16string_view componentParameters) {
  // The component is judged before its parameters, so when both are forbidden the refusal names
  // AllowedComponents.
  if (!Allows(policy.allowedComponents, component))
    return PolicyRefusal{u"AllowedComponents", u"die Komponente " + Quoted(component)};
  return CheckHandedTables(policy, componentParameters);
}

namespace {

// The keys' names, "AllowedCommands, AllowedTables, ...".
std::u16string KeyNames() {
  // Taken from the key table, so the message lists a new key as soon as it has a row there.
  std::vector<std::u16string> names;
  for (const PolicyKey& key : kPolicyKeys) names.emplace_back(key.name);
  return Joined(names);
}

}  // namespace

std::u16string DescribePolicyProblem(const PolicyProblem& problem) {
  // The English counterpart of ProblemLogText, whose German texts go into refusals; a new kind
  // needs a case in both switches.
  switch (problem.kind) {
    case PolicyProblem::Kind::kUnknownKey:
      return problem.key + u" is no key of [Policy] (the keys: " + KeyNames() + u")";
    case PolicyProblem::Kind::kUnreadableValue: return problem.key + u"=" + problem.value + u" cannot be read";
    case PolicyProblem::Kind::kUnreadableSource:
      return problem.key + u" exists but cannot be read (" + problem.value + u")";
  }
  return {};
}

// Each problem and each rule in force adds a line, so the result is empty exactly when Restricts()
// is false. Rules are listed even next to a problem, although the problem alone already refuses
// every link.
std::vector<std::u16string> DescribeLinkPolicy(const LinkPolicy& policy) {
  std::vector<std::u16string> lines;
  for (const PolicyProblem& problem : policy.problems)
    lines.push_back(DescribePolicyProblem(problem) + u", so every link is refused");
  // A list that is set but empty is shown as "(nothing)", which keeps it apart from a list that is
  // not set and gets no line.
  const auto list = [](const std::vector<std::u16string>& words) {
    return words.empty() ? std::u16string(u"(nothing)") : Joined(words);
  };
  if (policy.allowedCommands)
    lines.push_back(
        u"AllowedCommands=" + list(*policy.allowedCommands) +
        (policy.allowedCommands->empty() ? u": every link is refused" : u": links of other commands are refused"));
  if (policy.allowedTables)
    lines.push_back(u"AllowedTables=" + list(*policy.allowedTables) +
                    (policy.allowedTables->empty() ? u": new, edit and list links are refused on every table"
                                                   : u": new, edit and list links on other tables are refused"));
  if (policy.allowedComponents)
    lines.push_back(u"AllowedComponents=" + list(*policy.allowedComponents) +
                    (policy.allowedComponents->empty()
                         ? u": view links, the record list of an edit or list link and stored views open no "
                           u"component"
                         : u": view links, the record list of an edit or list link and stored views open no other "
                           u"component"));
  if (policy.identifiersOnly)
    lines.push_back(
        u"EditConditions=IdentifiersOnly: edit links open records by identifier (0x...) only, list links are "
        u"refused");
  if (policy.maxLinkLength)
    lines.push_back(u"MaxLinkLength=" + Number(*policy.maxLinkLength) + u": longer links are refused");
  if (policy.refuseFilePaths)
    lines.push_back(u"RefuseValues=FilePaths: values that are UNC paths (\\\\server\\share) or file: URLs are refused");
  if (policy.refuseBidiControls)
    lines.push_back(u"RefuseValues=BidiControls: values holding Unicode bidirectional controls are refused");
  return lines;
}
