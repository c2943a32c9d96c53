/*
 * Turns the text of REFCRM_FAULTS into rules and finds the action that applies to a call.
 * MatchFault() keeps one plan for all callers, parses anew when the text differs from the last
 * one, and holds a lock throughout because matching also advances the rules' counters. Parsing
 * descends from entries to rules, actions and codes; a nullopt from an inner step rejects the
 * whole entry, which is then listed as a problem.
 */
#include "refcrm/faults.h"

#include <cstdint>
#include <mutex>

#include "base/hex.h"
#include "base/text.h"
#include "refcrm/environment.h"
#include "refcrm/journal.h"

namespace refcrm {
namespace {

// The result is a view into the argument's characters, so the caller's text must outlive it.
std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

struct NamedCode {
  std::u16string_view name;
  HRESULT code;
};
constexpr NamedCode kNamedCodes[] = {
    {u"E_FAIL", E_FAIL},
    {u"E_INVALIDARG", E_INVALIDARG},
    {u"E_ACCESSDENIED", E_ACCESSDENIED},
    {u"E_NOTIMPL", E_NOTIMPL},
    {u"E_NOINTERFACE", E_NOINTERFACE},
    {u"E_POINTER", E_POINTER},
    {u"E_UNEXPECTED", E_UNEXPECTED},
    {u"E_OUTOFMEMORY", E_OUTOFMEMORY},
    {u"DISP_E_TYPEMISMATCH", DISP_E_TYPEMISMATCH},
    {u"DISP_E_BADINDEX", DISP_E_BADINDEX},
};

// Tries the names first, then hex after 0x, then decimal with an optional minus; nullopt when
// nothing fits or the number needs more than 32 bits.
std::optional<HRESULT> ParseCode(std::u16string_view text) {
  text = Trim(text);
  for (const NamedCode& named : kNamedCodes)
    if (EqualsIgnoringAsciiCase(text, named.name)) return named.code;
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  if (StartsWithIgnoringAsciiCase(text, u"0x")) {
    text.remove_prefix(2);
    // Eight hex digits are 32 bits, so the cast after the loop loses nothing.
    if (text.empty() || text.size() > 8) return std::nullopt;
    for (const char16_t c : text) {
      const int digit = HexDigitValue(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<HRESULT>(static_cast<std::uint32_t>(value));
  }
  bool negative = false;
  if (text.front() == u'-') {
    negative = true;
    text.remove_prefix(1);
  }
  // Ten digits cannot overflow the 64-bit value; the 32-bit limit is checked after the loop.
  if (text.empty() || text.size() > 10) return std::nullopt;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - u'0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  const auto bits = static_cast<std::uint32_t>(value);
  // Subtracting in unsigned arithmetic gives the two's complement bits: -2147467259 becomes
  // 0x80004005, which is E_FAIL.
  return static_cast<HRESULT>(negative ? 0u - bits : bits);
}

std::optional<FaultAction> ParseAction(std::u16string_view text) {
  text = Trim(text);
  FaultAction action;
  if (EqualsIgnoringAsciiCase(text, u"null")) {
    action.kind = FaultAction::Kind::Null;
    return action;
  }
  if (StartsWithIgnoringAsciiCase(text, u"as:")) {
    action.kind = FaultAction::Kind::As;
    // Lowered first because the list below is compared exactly: as:Form is stored as form.
    action.objectKind = AsciiLower(Trim(text.substr(3)));
    static constexpr std::u16string_view kinds[] = {u"form", u"email", u"view", u"host", u"query", u"record"};
    for (const auto kind : kinds)
      if (action.objectKind == kind) return action;
    return std::nullopt;
  }
  if (EqualsIgnoringAsciiCase(text, u"exit")) {
    action.kind = FaultAction::Kind::Exit;
    return action;
  }
  struct Timed {
    std::u16string_view prefix;
    FaultAction::Kind kind;
  };
  static constexpr Timed kTimed[] = {{u"delay:", FaultAction::Kind::Delay},
                                     {u"reject:", FaultAction::Kind::Reject},
                                     {u"retrylater:", FaultAction::Kind::RetryLater}};
  for (const Timed& timed : kTimed) {
    if (!StartsWithIgnoringAsciiCase(text, timed.prefix)) continue;
    action.kind = timed.kind;
    const std::u16string_view digits = Trim(text.substr(timed.prefix.size()));
    // Six digits keep the sum within int; the real limit, 600000, is checked after the loop.
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    for (const char16_t c : digits) {
      if (c < u'0' || c > u'9') return std::nullopt;
      action.milliseconds = action.milliseconds * 10 + (c - u'0');
    }
    if (action.milliseconds > 600000) return std::nullopt;
    return action;
  }
  // Only the first colon splits: E_FAIL:disk: full gives the text "disk: full". E_FAIL: with
  // nothing after it gives an empty text, which is still a text and so differs from the bare code.
  const auto colon = text.find(u':');
  const auto code = ParseCode(text.substr(0, colon));
  if (!code) return std::nullopt;
  action.code = *code;
  if (colon != std::u16string_view::npos) action.text = std::u16string(text.substr(colon + 1));
  return action;
}

std::optional<FaultRule> ParseRule(std::u16string_view text) {
  // A selector may hold "=" itself: the rule's "=" is the first one after it.
  std::size_t from = 0;
  const auto open = text.find(u'[');
  // A bracket after the first "=" belongs to the action's text and opens no selector.
  if (open != std::u16string_view::npos && open < text.find(u'=')) {
    from = text.find(u']', open);
    if (from == std::u16string_view::npos) return std::nullopt;
  }
  const auto equals = text.find(u'=', from);
  if (equals == std::u16string_view::npos) return std::nullopt;
  std::u16string_view head = Trim(text.substr(0, equals));
  FaultRule rule;
  const auto action = ParseAction(text.substr(equals + 1));
  if (!action) return std::nullopt;
  rule.action = *action;
  // The server's start: only a busy server can be had from it.
  if (head == u"*") {
    if (action->kind != FaultAction::Kind::Reject && action->kind != FaultAction::Kind::RetryLater) return std::nullopt;
    rule.call = "*";
    return rule;
  }

  // A "#" with a "]" somewhere after it is part of the selector: A.B[x#1]#2 has the selector x#1
  // and picks the second call.
  if (const auto hash = head.rfind(u'#');
      hash != std::u16string_view::npos && head.find(u']', hash) == std::u16string_view::npos) {
    const std::u16string_view count = Trim(head.substr(hash + 1));
    // Nine digits stay within int.
    if (count.empty() || count.size() > 9) return std::nullopt;
    for (const char16_t c : count) {
      if (c < u'0' || c > u'9') return std::nullopt;
      rule.nth = rule.nth * 10 + (c - u'0');
    }
    // Calls are counted from 1, and 0 already stands for every matching call.
    if (rule.nth == 0) return std::nullopt;
    head = Trim(head.substr(0, hash));
  }
  if (const auto bracket = head.find(u'['); bracket != std::u16string_view::npos) {
    if (head.back() != u']') return std::nullopt;
    // Leaves out both brackets: A.B[x=1] has 8 characters and its bracket at 3, so 8 - 3 - 2 = 3
    // characters are kept, x=1.
    rule.selector = std::u16string(head.substr(bracket + 1, head.size() - bracket - 2));
    head = Trim(head.substr(0, bracket));
  }
  // Interface.Operation, both plain identifiers.
  const auto dot = head.find(u'.');
  if (dot == std::u16string_view::npos || dot == 0 || dot + 1 == head.size()) return std::nullopt;
  for (const char16_t c : head) {
    const bool ok =
        c == u'.' || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (!ok) return std::nullopt;
  }
  rule.call = Utf16ToUtf8(head);
  return rule;
}

}  // namespace

// Entries are split before anything else is read, so neither a selector nor an error text can hold
// ";".
FaultPlan FaultPlan::Parse(std::u16string_view text) {
  FaultPlan plan;
  while (!text.empty()) {
    const auto end = text.find(u';');
    const std::u16string_view entry = Trim(text.substr(0, end));
    text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
    if (entry.empty()) continue;
    if (auto rule = ParseRule(entry))
      plan.rules_.push_back(std::move(*rule));
    else
      plan.problems_.emplace_back(entry);
  }
  return plan;
}

std::optional<FaultAction> FaultPlan::Match(std::string_view call, std::u16string_view selector) {
  std::optional<FaultAction> result;
  for (FaultRule& rule : rules_) {
    if (rule.call != call) continue;
    if (rule.selector && !EqualsIgnoringAsciiCase(*rule.selector, selector)) continue;
    // A fitting rule counts the call even when an earlier one has already supplied the action.
    // With A.B#1=E_FAIL;A.B#2=E_POINTER the first call gets E_FAIL, and the second gets E_POINTER
    // because the second rule counted both.
    ++rule.seen;
    if (!result && (rule.nth == 0 || rule.nth == rule.seen)) result = rule.action;
  }
  return result;
}

std::optional<FaultAction> MatchFault(std::string_view call, std::u16string_view selector) {
  // Destroyed with the library, so that unloading it leaves nothing behind; only operations consult it,
  // and no operation runs once the library is being unloaded.
  static std::mutex lock;
  static std::u16string text;
  static FaultPlan plan;
  std::lock_guard<std::mutex> guard(lock);
  const std::u16string current = ReadEnvironment(u"REFCRM_FAULTS").value_or(u"");
  if (current != text) {
    text = current;
    plan = FaultPlan::Parse(current);
    for (const std::u16string& problem : plan.Problems())
      WriteJournal("{\"faults\":{\"unreadable\":" + json::String(problem) + "}}");
  }
  return plan.Match(call, selector);
}

}  // namespace refcrm
