// The operating system's views of UTF-16 text: on Windows wchar_t is 16 bits wide, so the API's strings are
// the same code units seen through another type.
#pragma once

#include <string>
#include <string_view>

#ifdef _WIN32
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline const wchar_t* AsWide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
inline wchar_t* AsWide(char16_t* text) {
  return reinterpret_cast<wchar_t*>(text);
}
inline const char16_t* AsU16(const wchar_t* text) {
  return reinterpret_cast<const char16_t*>(text);
}
inline char16_t* AsU16(wchar_t* text) {
  return reinterpret_cast<char16_t*>(text);
}
inline std::wstring_view AsWide(std::u16string_view text) {
  return {AsWide(text.data()), text.size()};
}
inline std::u16string_view AsU16(std::wstring_view text) {
  return {AsU16(text.data()), text.size()};
}
#endif

// OLECHAR pointers: wchar_t on Windows, char16_t in the POSIX stand-in.
#ifdef _WIN32
inline const wchar_t* AsOle(const char16_t* text) {
  return AsWide(text);
}
#else
inline const char16_t* AsOle(const char16_t* text) {
  return text;
}
inline const char16_t* AsU16(const char16_t* text) {
  return text;
}
inline char16_t* AsU16(char16_t* text) {
  return text;
}
#endif
