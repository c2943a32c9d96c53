/*
 * Turns an HRESULT into the text Windows has for it, trimmed at the end, or into its hexadecimal
 * code when no text is found.
 */
#include <cstdio>

#include "platform/com/hresult.h"
#include "platform/text.h"

std::u16string SystemErrorMessage(HRESULT hr) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the function stores the address of its own allocation through the buffer
  // argument, hence the cast of &buffer. IGNORE_INSERTS leaves placeholders such as %1 unexpanded,
  // as no arguments are passed.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (length > 0 && buffer) text.assign(AsU16(buffer), length);
  if (buffer) LocalFree(buffer);
  // The system's texts end in a line break, sometimes after a space; the sentence's own dot stays.
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ' || text.back() == u'\t'))
    text.pop_back();
  // A text of nothing but white space also ends up in the fallback.
  if (!text.empty()) return text;
  char fallback[32];
  std::snprintf(fallback, sizeof(fallback), "Unknown error 0x%08X", static_cast<unsigned>(hr));
  return std::u16string(fallback, fallback + std::char_traits<char>::length(fallback));
}
