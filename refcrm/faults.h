// Fault injection, read from REFCRM_FAULTS: rules separated by ";", each
//
//   <Interface.Operation>[ "[" <selector> "]" ][ "#" <n> ] "=" <action>
//
// The selector, when given, must equal the call's first text argument (ignoring ASCII case); "#n" picks
// the n-th call that matches, counted from 1 (otherwise every matching call). Actions:
//   <hresult>:<text>   fail with the code (hex 0x..., decimal, or E_FAIL and friends) and the text as
//                      the error information (IErrorInfo)
//   <hresult>          fail with the code and no error information, so the caller falls back to the
//                      system's message
//   null               succeed without doing anything, giving back no object / a null value
//   as:<kind>          give back an object of another kind: form, email, view, host, query, record
//   delay:<ms>         hold the call this many milliseconds (at most 600000), then carry it out as usual:
//                      a caller that dies meanwhile dies mid-call
//   reject:<ms>        carry the call out, then turn every later call away as busy for this long
//                      (SERVERCALL_REJECTED, as a program with a dialog open does; refcrm/server_state.h)
//   retrylater:<ms>    the same with SERVERCALL_RETRYLATER
//   exit               the server's process ends inside the call
// The rule "*=reject:<ms>" (or retrylater) makes the server busy from its start, activations included.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Com.h"

namespace refcrm {

struct FaultAction {
  enum class Kind { Fail, Null, As, Delay, Reject, RetryLater, Exit };
  Kind kind = Kind::Fail;
  HRESULT code = S_OK;
  std::optional<std::u16string> text;  // Fail: the error information, if any
  std::u16string objectKind;           // As
  int milliseconds = 0;                // Delay, Reject, RetryLater
  bool operator==(const FaultAction&) const = default;
};

struct FaultRule {
  std::string call;                        // "ICrmQuery.Open"; "*": the server's start
  std::optional<std::u16string> selector;  // first text argument
  int nth = 0;                             // 0: every matching call
  FaultAction action;
  int seen = 0;  // matching calls so far
};

class FaultPlan {
 public:
  // Rules that cannot be read are left out and described in `problems`.
  static FaultPlan Parse(std::u16string_view text);

  // The action for this call, if a rule applies; counts the call against the rules.
  std::optional<FaultAction> Match(std::string_view call, std::u16string_view selector);

  const std::vector<FaultRule>& Rules() const { return rules_; }
  const std::vector<std::u16string>& Problems() const { return problems_; }

 private:
  std::vector<FaultRule> rules_;
  std::vector<std::u16string> problems_;
};

// The plan of REFCRM_FAULTS, parsed again whenever the variable's text changes (which restarts the
// call counts); unreadable rules are reported to the journal once.
std::optional<FaultAction> MatchFault(std::string_view call, std::u16string_view selector);

}  // namespace refcrm
