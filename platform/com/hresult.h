// Turns a failed HRESULT into an error right at the call (WIL's THROW_IF_FAILED style): the server's
// text from IErrorInfo when it set one (EOleException), else the system's text for the code (EOleSysError).
#pragma once

#include <string>

#include "platform/com/Com.h"

// Throws for a failed code; does nothing for a successful one.
void ThrowIfFailed(HRESULT hr);

// The system's message for a code, without a trailing line break.
std::u16string SystemErrorMessage(HRESULT hr);
