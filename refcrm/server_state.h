// What the server as a program is doing, beside the single calls: busy (a dialog is open, so every
// incoming call is turned away for a while), or ended in the middle of a call. Faults set it
// (reject:, retrylater:, exit, and the "*" rule at the server's start; refcrm/faults.h).
//
// A local server turns calls away with its message filter (SERVERCALL_REJECTED / _RETRYLATER) and
// really ends. The in-process server has no filter and cannot end without its host, so it answers as
// a proxy would: a call while busy fails with RPC_E_CALL_REJECTED / RPC_E_SERVERCALL_RETRYLATER without
// being carried out, the call that "ended" the server with RPC_S_CALL_FAILED and every later one with
// RPC_S_SERVER_UNAVAILABLE.
#pragma once

#include <chrono>

#include "platform/com/Com.h"

namespace refcrm {

enum class Busy { kNo, kRejecting, kRetryLater };

// Turns calls away from now on for `length`.
void BecomeBusy(Busy how, std::chrono::milliseconds length);
// How a call arriving now is answered.
Busy CurrentBusy();
// The "*" rule of REFCRM_FAULTS (busy from the start), applied once per process.
void ApplyStartFaults();

// How the process ends inside a call (`exit`): set by refcrm.exe; none in a library, which then only
// marks itself gone.
void SetEndInsideCall(void (*end)());
// Ends the process, or marks the library gone and returns the code of the call that ended it.
HRESULT EndInsideCall();

// The code a call arriving now fails with before it is journaled (busy, gone), or S_OK.
HRESULT TurnAwayCode();

}  // namespace refcrm
