// Turns a failed HRESULT into an error right at the call (WIL's THROW_IF_FAILED style): the server's
// text from IErrorInfo when it set one (EOleException), else the system's text for the code (EOleSysError).
#pragma once

#include <string>

#include "platform/com/Com.h"

// The codes of a call to another process whose server ended or cannot be reached, as COM returns them
// (HRESULT_FROM_WIN32 of RPC_S_CALL_FAILED and RPC_S_SERVER_UNAVAILABLE); the same on both builds.
inline constexpr HRESULT kRpcCallFailed = static_cast<HRESULT>(0x800706BE);
inline constexpr HRESULT kRpcServerUnavailable = static_cast<HRESULT>(0x800706BA);

// Throws for a failed code; does nothing for a successful one.
void ThrowIfFailed(HRESULT hr);

// The system's message for a code, without a trailing line break.
std::u16string SystemErrorMessage(HRESULT hr);
