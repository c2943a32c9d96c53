#include "launcher/link_policy.h"

#include <string>

#include "base/display_text.h"
#include "base/link_format.h"
#include "base/text.h"
#include "crm/crm_interfaces.h"

namespace {

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

std::vector<std::u16string> Words(std::u16string_view list) {
  std::vector<std::u16string> words;
  while (!list.empty()) {
    const std::size_t comma = list.find(u',');
    const std::u16string_view word = Trimmed(list.substr(0, comma));
    if (!word.empty()) words.emplace_back(word);
    list = comma == std::u16string_view::npos ? std::u16string_view() : list.substr(comma + 1);
  }
  return words;
}

bool Contains(const std::vector<std::u16string>& words, std::u16string_view word) {
  for (const std::u16string& allowed : words)
    if (EqualsIgnoringAsciiCase(allowed, word)) return true;
  return false;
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
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t n = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - u'0');
  }
  if (n == 0) return std::nullopt;
  return n;
}

// \\server\share, //server/share and mixed forms reach a file server; so does a file: URL.
bool IsFilePath(std::u16string_view value) {
  value = Trimmed(value);
  const auto slash = [](char16_t c) { return c == u'\\' || c == u'/'; };
  if (value.size() >= 2 && slash(value[0]) && slash(value[1])) return true;
  return StartsWithIgnoringAsciiCase(value, u"file:");
}

std::optional<char16_t> BidiControlIn(std::u16string_view value) {
  for (const char16_t c : value)
    if (IsBidiControl(c)) return c;
  return std::nullopt;
}

// The texts a value of the item reaches the CRM as: a new link decodes its values once more.
std::optional<PolicyRefusal> CheckValue(const LinkPolicy& policy, std::u16string_view name, std::u16string_view value,
                                        bool decodedAgain) {
  const std::u16string twice = decodedAgain ? PercentDecode(value) : std::u16string(value);
  for (const std::u16string_view form : {value, std::u16string_view(twice)}) {
    if (policy.refuseFilePaths && IsFilePath(form))
      return PolicyRefusal{u"RefuseValues",
                           u"der Wert von " + Quoted(name) + u" ist ein Dateipfad (UNC oder file:): " + Quoted(form)};
    if (policy.refuseBidiControls)
      if (const std::optional<char16_t> c = BidiControlIn(form))
        return PolicyRefusal{u"RefuseValues", u"der Wert von " + Quoted(name) +
                                                  u" enthält ein Steuerzeichen der Schreibrichtung (" +
                                                  CodePointName(*c) + u")"};
  }
  return std::nullopt;
}

}  // namespace

bool LinkPolicy::Restricts() const {
  return !allowedCommands.empty() || !allowedTables.empty() || !allowedComponents.empty() || identifiersOnly ||
         maxLinkLength || refuseFilePaths || refuseBidiControls || unreadable;
}

std::u16string PolicyRefusal::LogText() const {
  return u"Die Richtlinie erlaubt diesen Aufruf-Link nicht (" + rule + u"): " + detail;
}

LinkPolicy ParseLinkPolicy(const std::function<std::u16string(std::u16string_view key)>& readKey) {
  LinkPolicy policy;
  const auto unreadable = [&policy](std::u16string_view key, std::u16string_view value) {
    if (!policy.unreadable) policy.unreadable.emplace(key, value);
  };
  policy.allowedCommands = Words(readKey(u"AllowedCommands"));
  policy.allowedTables = Words(readKey(u"AllowedTables"));
  policy.allowedComponents = Words(readKey(u"AllowedComponents"));

  const std::u16string conditions = readKey(u"EditConditions");
  if (EqualsIgnoringAsciiCase(Trimmed(conditions), u"IdentifiersOnly"))
    policy.identifiersOnly = true;
  else if (!Trimmed(conditions).empty() && !EqualsIgnoringAsciiCase(Trimmed(conditions), u"Any"))
    unreadable(u"EditConditions", conditions);

  const std::u16string length = readKey(u"MaxLinkLength");
  if (!Trimmed(length).empty()) {
    policy.maxLinkLength = PositiveNumber(Trimmed(length));
    if (!policy.maxLinkLength) unreadable(u"MaxLinkLength", length);
  }

  const std::u16string refused = readKey(u"RefuseValues");
  for (const std::u16string& word : Words(refused)) {
    if (EqualsIgnoringAsciiCase(word, u"FilePaths"))
      policy.refuseFilePaths = true;
    else if (EqualsIgnoringAsciiCase(word, u"BidiControls"))
      policy.refuseBidiControls = true;
    else
      unreadable(u"RefuseValues", refused);
  }
  return policy;
}

std::optional<PolicyRefusal> CheckLinkPolicy(const LinkPolicy& policy, const CallLink& link) {
  if (policy.unreadable)
    return PolicyRefusal{policy.unreadable->first, u"der Wert " + Quoted(policy.unreadable->second) +
                                                       u" ist ungültig, daher wird jeder Aufruf-Link abgelehnt"};
  if (policy.maxLinkLength && link.text.size() > *policy.maxLinkLength)
    return PolicyRefusal{u"MaxLinkLength", u"der Link hat " + Number(link.text.size()) + u" Zeichen, erlaubt sind " +
                                               Number(*policy.maxLinkLength)};
  if (!link.NamesCommand()) return std::nullopt;

  const std::u16string_view command = link.commandWord;
  if (!policy.allowedCommands.empty() && !Contains(policy.allowedCommands, command))
    return PolicyRefusal{u"AllowedCommands", u"der Befehl " + Quoted(command)};
  if (link.command == LinkCommand::kNavigator) return std::nullopt;

  const std::u16string_view table = link.table;
  const bool isNew = link.command == LinkCommand::kNew;
  const bool isEdit = link.command == LinkCommand::kEdit;
  const bool isView = link.command == LinkCommand::kView;
  const bool isList = link.command == LinkCommand::kList;
  if ((isNew || isEdit || isList) && !policy.allowedTables.empty() && !Contains(policy.allowedTables, table))
    return PolicyRefusal{u"AllowedTables", u"die Tabelle " + Quoted(table)};
  if (isView)
    if (std::optional<PolicyRefusal> refusal = CheckComponentPolicy(policy, table)) return refusal;
  if (isList)
    if (std::optional<PolicyRefusal> refusal = CheckComponentPolicy(policy, kCrmRecordListComponent)) return refusal;

  const std::u16string& parameterText = link.parameterText;
  if (isEdit && policy.identifiersOnly && !IsIdentifierText(parameterText))
    return PolicyRefusal{u"EditConditions", u"eine Bedingung statt eines Datensatz-Identifiers (0x...)"};
  // A list link always names its records by a condition.
  if (isList && policy.identifiersOnly)
    return PolicyRefusal{u"EditConditions",
                         u"eine Liste nach einer Bedingung statt eines Datensatz-Identifiers (0x...)"};

  if ((isNew || isView) && (policy.refuseFilePaths || policy.refuseBidiControls)) {
    const ParameterList items = ParseParameterList(parameterText);
    for (int i = 0; i < items.Count(); ++i)
      if (std::optional<PolicyRefusal> refusal = CheckValue(policy, items.NameView(i), items.ValueView(i), isNew))
        return refusal;
  }
  return std::nullopt;
}

std::optional<PolicyRefusal> CheckComponentPolicy(const LinkPolicy& policy, std::u16string_view component) {
  if (policy.allowedComponents.empty() || Contains(policy.allowedComponents, component)) return std::nullopt;
  return PolicyRefusal{u"AllowedComponents", u"die Komponente " + Quoted(component)};
}

std::vector<std::u16string> DescribeLinkPolicy(const LinkPolicy& policy) {
  std::vector<std::u16string> lines;
  if (policy.unreadable)
    lines.push_back(policy.unreadable->first + u"=" + policy.unreadable->second +
                    u" cannot be read, so every link is refused");
  if (!policy.allowedCommands.empty())
    lines.push_back(u"AllowedCommands=" + Joined(policy.allowedCommands) + u": links of other commands are refused");
  if (!policy.allowedTables.empty())
    lines.push_back(u"AllowedTables=" + Joined(policy.allowedTables) +
                    u": new, edit and list links on other tables are refused");
  if (!policy.allowedComponents.empty())
    lines.push_back(u"AllowedComponents=" + Joined(policy.allowedComponents) +
                    u": view links, and the record list of an edit or list link, open no other component");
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
