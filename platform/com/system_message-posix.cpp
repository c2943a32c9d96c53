// The texts Windows gives the codes this stand-in produces, so that messages read the same on both builds.
#include <cstdio>

#include "platform/com/hresult.h"

namespace {
// The text points at a literal with static lifetime, so entries own nothing.
struct Message {
  HRESULT code;
  const char16_t* text;
};

constexpr Message kMessages[] = {
    {S_OK, u"The operation completed successfully."},
    {S_FALSE, u"Incorrect function."},
    {E_NOTIMPL, u"Not implemented"},
    {E_NOINTERFACE, u"No such interface supported"},
    {E_POINTER, u"Invalid pointer"},
    {E_ABORT, u"Operation aborted"},
    {E_FAIL, u"Unspecified error"},
    {E_UNEXPECTED, u"Catastrophic failure"},
    {E_ACCESSDENIED, u"Access is denied."},
    {E_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, u"The parameter is incorrect."},
    {CLASS_E_NOAGGREGATION, u"Class does not support aggregation (or class object is remote)"},
    {CLASS_E_CLASSNOTAVAILABLE, u"ClassFactory cannot supply requested class"},
    {REGDB_E_CLASSNOTREG, u"Class not registered"},
    {CO_E_NOTINITIALIZED, u"CoInitialize has not been called."},
    {CO_E_DLLNOTFOUND, u"DLL for class not found"},
    {CO_E_ERRORINDLL, u"Error in the DLL"},
    {RPC_E_CHANGED_MODE, u"Cannot change thread mode after it is set."},
    {RPC_E_CALL_REJECTED, u"Call was rejected by callee."},
    {RPC_E_SERVERCALL_RETRYLATER, u"The message filter indicated that the application is busy."},
    {RPC_E_DISCONNECTED, u"The object invoked has disconnected from its clients."},
    {CO_E_SERVER_EXEC_FAILURE, u"Server execution failed"},
    {kRpcCallFailed, u"The remote procedure call failed."},
    {kRpcServerUnavailable, u"The RPC server is unavailable."},
    {DISP_E_TYPEMISMATCH, u"Type mismatch."},
    {DISP_E_PARAMNOTFOUND, u"Parameter not found."},
    {DISP_E_OVERFLOW, u"Out of present range."},
    {DISP_E_BADINDEX, u"Invalid index."},
    {DISP_E_ARRAYISLOCKED, u"Memory is locked."},
    {DISP_E_BADVARTYPE, u"Bad variable type."},
};
}  // namespace

// Compares the full code, not just its severity or facility, and returns a copy of the text. A
// code missing from the table falls through to the hexadecimal form.
std::u16string SystemErrorMessage(HRESULT hr) {
  for (const Message& message : kMessages)
    if (message.code == hr) return message.text;
  // The longest result is 16 characters of prefix plus 8 digits and the terminator, 25 in all.
  char buffer[32];
  // HRESULT is signed while %X expects unsigned; -1 prints as 0xFFFFFFFF.
  std::snprintf(buffer, sizeof(buffer), "Unknown error 0x%08X", static_cast<unsigned>(hr));
  // The buffer holds ASCII only, so widening it char by char gives correct UTF-16.
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}
